/*
 * Records what a QPainter draws as an enhanced metafile (EMF) held in memory, and puts such a
 * metafile on the clipboard. The device hands out one paint engine; painter calls become records
 * that gather in the engine's body between begin and end. Pens, brushes and fonts are written when
 * a drawing call first needs them, so state changes only mark them as dirty. Coordinates are
 * mapped through the painter's transform before they are written, because the metafile itself
 * keeps a one-to-one window and viewport. The header holds totals, so end builds it last and only
 * then gives the finished bytes to the device.
 */
#include "platform/gui/EmfPaintDevice.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace qel {

namespace {

// The values are the record numbers of the EMF format and must stay as they are. The names ending
// in 16 store points as 16-bit pairs and take half the space of their 32-bit counterparts.
enum EmfRecordType : quint32 {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_EOF = 14,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_MOVETOEX = 27,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_LINETO = 54,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_SELECTCLIPPATH = 67,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYPOLYGON16 = 91,
    EMR_EXTCREATEPEN = 95,
};

// Must equal the length of what HeaderRecord writes, since the file size in the header is this
// plus the body.
constexpr quint32 HeaderSize = 108;
// Stock objects exist in every reader, so they are selected without being created and must not be
// deleted.
constexpr quint32 StockNullBrush = 0x80000005;
constexpr quint32 StockNullPen = 0x80000008;
constexpr quint32 RgnAnd = 1;
constexpr quint32 RgnCopy = 5;

// The reference device: a screen of 3840 x 2400 pixels at the reference resolution.
constexpr qint32 RefDeviceWidth = 3840;
constexpr qint32 RefDeviceHeight = 2400;

// One record: type, size (filled in by finish) and little-endian fields, padded to 4 bytes.
class Record {
public:
    // Starts with the type and a zero that holds the place of the size at byte 4; finish
    // overwrites it.
    explicit Record(quint32 type)
    {
        u32(type);
        u32(0);
    }
    Record& u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
        return *this;
    }
    Record& i32(qint32 v) { return u32(static_cast<quint32>(v)); }
    Record& u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
        return *this;
    }
    Record& i16(qint16 v) { return u16(static_cast<quint16>(v)); }
    Record& u8(quint8 v)
    {
        m_bytes.append(static_cast<char>(v));
        return *this;
    }
    Record& raw(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    // Writes right() and bottom() as QRect gives them, so they are inclusive: a QRect at 0 with
    // width 10 is written as 0 to 9. Callers that want the outer edge build the QRect from two
    // corner points.
    Record& rect(const QRect& r) { return i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom()); }
    Record& pad()
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.append('\0');
        return *this;
    }
    qsizetype size() const { return m_bytes.size(); }
    // Pads before it writes the size, because the stored size has to count the padding too.
    QByteArray finish()
    {
        pad();
        qToLittleEndian(static_cast<quint32>(m_bytes.size()), m_bytes.data() + 4);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

// Packs a colour as 0x00BBGGRR, red in the lowest byte: red 255, green 128, blue 0 gives
// 0x000080FF. The alpha is not part of the result.
quint32 ColorRef(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

// Only a fully transparent or invalid colour counts as invisible; a half-transparent one is still
// drawn.
bool Visible(const QColor& c)
{
    return c.isValid() && c.alpha() > 0;
}

// The family other programs know for the installed metric-compatible fonts.
QString MetafileFaceName(const QString& family)
{
    // The whole name must match, in any case of letters, so a longer name that merely starts this
    // way is left alone.
    if (family.compare(QLatin1String("Liberation Sans"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Arial");
    if (family.compare(QLatin1String("Liberation Serif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Times New Roman");
    if (family.compare(QLatin1String("Liberation Mono"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Courier New");
    return family;
}

// The result's right() and bottom() are the largest coordinates themselves, which is the inclusive
// form that Record::rect writes.
QRect BoundsOf(const QPolygon& points)
{
    const QRect r = points.boundingRect();
    return QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom()));
}

// Chooses between the 16-bit and 32-bit records: one coordinate of 32768 is enough to need the
// long form, while 32767 still fits.
bool Fits16(const QPolygon& points)
{
    for (const QPoint& p : points)
        if (p.x() < -32768 || p.x() > 32767 || p.y() < -32768 || p.y() > 32767)
            return false;
    return true;
}

} // namespace

// Turns painter calls into records. Pen, brush and clip are tracked here in step with what the
// records so far have selected, so every change of selection has to go through the helpers below
// or the tracked state no longer matches the metafile.
class EmfPaintEngine : public QPaintEngine {
public:
    // The features taken out are those the engine does not record itself; QPainter looks at this
    // set to decide what it may pass on directly.
    explicit EmfPaintEngine(EmfPaintDevice* device)
        : QPaintEngine(PaintEngineFeatures(QPaintEngine::AllFeatures)
            & ~PaintEngineFeatures(QPaintEngine::PatternBrush | QPaintEngine::PerspectiveTransform
                | QPaintEngine::ConicalGradientFill | QPaintEngine::PorterDuff
                | QPaintEngine::RadialGradientFill | QPaintEngine::LinearGradientFill
                | QPaintEngine::PatternTransform))
        , m_device(device)
    {
    }

    // Resets everything, because the engine lives as long as its device and may serve several
    // painters in turn. The tracked values must agree with the opening records: fill mode 1 and
    // text colour 0 are both remembered and written, so that later changes can be compared with
    // them.
    bool begin(QPaintDevice*) override
    {
        m_body.clear();
        m_records = 0;
        m_freeHandles.clear();
        m_nextHandle = 1;
        m_penHandle = m_brushHandle = m_fontHandle = 0;
        m_penDirty = m_brushDirty = true;
        m_transform = QTransform();
        m_pen = QPen();
        m_brush = QBrush();
        m_textColor = 0;
        m_fillMode = 1;
        m_lastFont.clear();
        m_hasClip = false;
        m_clipFromRegion = false;
        m_clip = QPainterPath();
        m_clipEnabled = true;
        m_clipRegion = QRegion();
        m_device->m_bytes.clear();
        const int w = m_device->m_width;
        const int h = m_device->m_height;
        // Window and viewport get the same extent, so one logical unit is one device unit and
        // mapped coordinates can be written unchanged.
        Put(Record(EMR_SETMAPMODE).u32(8)); // anisotropic, window and viewport alike
        Put(Record(EMR_SETWINDOWEXTEX).i32(w).i32(h));
        Put(Record(EMR_SETVIEWPORTEXTEX).i32(w).i32(h));
        Put(Record(EMR_SETBKMODE).u32(1)); // transparent
        Put(Record(EMR_SETTEXTALIGN).u32(24)); // baseline, left
        Put(Record(EMR_SETPOLYFILLMODE).u32(m_fillMode));
        Put(Record(EMR_SETTEXTCOLOR).u32(m_textColor));
        return true;
    }

    bool end() override
    {
        // Stock objects are selected first so that the pen and brush about to be deleted are no
        // longer in use.
        Put(Record(EMR_SELECTOBJECT).u32(StockNullPen));
        Put(Record(EMR_SELECTOBJECT).u32(StockNullBrush));
        for (quint32* handle : { &m_penHandle, &m_brushHandle })
            ReleaseHandle(*handle);
        ReleaseHandle(m_fontHandle); // the font stays selected; deleting it leaves the default font
        // No palette entries; the last field repeats the record's own size, 8 + 3 * 4 = 20 bytes.
        Put(Record(EMR_EOF).u32(0).u32(16).u32(20));
        // The header needs the final body size, record count and handle count, so it is made after
        // the last Put.
        m_device->m_bytes = HeaderRecord() + m_body;
        m_body.clear();
        return true;
    }

    // Takes over the changed parts of the painter's state. The transform comes first because the
    // clip parts below are mapped with it; pen and brush are only marked, and SelectObjects writes
    // them when a shape needs them.
    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & DirtyPen) {
            m_pen = state.pen();
            m_penDirty = true;
        }
        if (flags & DirtyBrush) {
            m_brush = state.brush();
            m_brushDirty = true;
        }
        bool clipChanged = false;
        if (flags & DirtyClipPath) {
            // The clip is stored in device coordinates, so a later change of the transform does
            // not move it.
            CombineClip(state.clipPath() * m_transform, state.clipOperation(), false);
            clipChanged = true;
        }
        if (flags & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(state.clipRegion());
            // Under a pure shift a region stays a set of upright rectangles and can be kept as a
            // region; with any scaling or rotation the clip is handled as a path.
            const bool exact = m_transform.type() <= QTransform::TxTranslate;
            // Has to be worked out before CombineClip, which may change m_hasClip: a first clip
            // with the intersect operation replaces, as there is nothing yet to intersect with.
            const bool intersect = state.clipOperation() == Qt::IntersectClip && m_hasClip;
            CombineClip(path * m_transform, state.clipOperation(), exact);
            const QRegion region
                = state.clipRegion().translated(qRound(m_transform.dx()), qRound(m_transform.dy()));
            // After CombineClip the flag is true only if all the clips combined so far were exact
            // regions, so m_clipRegion can be narrowed without consulting the path.
            if (m_clipFromRegion)
                m_clipRegion = intersect ? m_clipRegion.intersected(region) : region;
            clipChanged = true;
        }
        if (flags & DirtyClipEnabled) {
            m_clipEnabled = state.isClipEnabled();
            clipChanged = true;
        }
        if (clipChanged)
            EmitClip(m_clipEnabled);
    }

    void drawLines(const QLineF* lines, int lineCount) override
    {
        if (!PenVisible())
            return;
        SelectObjects(false);
        for (int i = 0; i < lineCount; ++i) {
            const QPoint a = m_transform.map(lines[i].p1()).toPoint();
            const QPoint b = m_transform.map(lines[i].p2()).toPoint();
            Put(Record(EMR_MOVETOEX).i32(a.x()).i32(a.y()));
            Put(Record(EMR_LINETO).i32(b.x()).i32(b.y()));
        }
    }

    void drawPoints(const QPointF* points, int pointCount) override
    {
        if (!PenVisible())
            return;
        SelectObjects(false);
        for (int i = 0; i < pointCount; ++i) {
            const QPoint a = m_transform.map(points[i]).toPoint();
            Put(Record(EMR_MOVETOEX).i32(a.x()).i32(a.y()));
            // A line from a spot to itself has no length, so a point is drawn as a segment one
            // unit long.
            Put(Record(EMR_LINETO).i32(a.x() + 1).i32(a.y()));
        }
    }

    void drawRects(const QRectF* rects, int rectCount) override
    {
        for (int i = 0; i < rectCount; ++i) {
            // The rectangle record stores only two corners and cannot express a turned or mirrored
            // one, which is drawn as a path instead.
            if (!AxisAligned()) {
                QPainterPath path;
                path.addRect(rects[i]);
                drawPath(path);
                continue;
            }
            SelectObjects(true);
            Put(Record(EMR_RECTANGLE).rect(DeviceBox(rects[i])));
        }
    }

    void drawEllipse(const QRectF& r) override
    {
        if (!AxisAligned()) {
            QPainterPath path;
            path.addEllipse(r);
            drawPath(path);
            return;
        }
        SelectObjects(true);
        Put(Record(EMR_ELLIPSE).rect(DeviceBox(r)));
    }

    // Points are mapped and rounded first. A polyline needs only the pen and is never filled; of
    // the other modes, only WindingMode uses the winding rule, and the rest fill odd-even.
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override
    {
        QPolygon device;
        device.reserve(pointCount);
        for (int i = 0; i < pointCount; ++i)
            device.append(m_transform.map(points[i]).toPoint());
        if (mode == PolylineMode) {
            if (!PenVisible())
                return;
            SelectObjects(false);
            EmitPoly(device, false);
            return;
        }
        SetFillMode(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        SelectObjects(true);
        EmitPoly(device, true);
    }

    // Curves are flattened into polygons in device coordinates. With a visible brush and only
    // closed subpaths (or no pen), one polygon call fills and outlines; otherwise the fill and the
    // outline are written separately.
    void drawPath(const QPainterPath& path) override
    {
        const QList<QPolygonF> subpaths = path.toSubpathPolygons(m_transform);
        if (subpaths.isEmpty())
            return;
        bool allClosed = true;
        // Closed means at least three points with the last equal to the first; a single open
        // subpath makes the whole path count as open.
        for (const QPolygonF& p : subpaths)
            allClosed = allClosed && p.size() > 2 && p.first() == p.last();
        if (BrushVisible()) {
            SetFillMode(path.fillRule());
            // A polygon record also strokes the edge that closes it. An open path of three points
            // is therefore filled as a triangle with the null pen, and then its two real edges are
            // drawn as a polyline.
            const bool strokeApart = PenVisible() && !allClosed;
            if (strokeApart) {
                Put(Record(EMR_SELECTOBJECT).u32(StockNullPen));
                ReleaseHandle(m_penHandle);
                // The pen has just been deleted, so it is marked dirty for the SelectObjects call
                // before the outline to create it again.
                m_penDirty = true;
            }
            SelectObjects(true, strokeApart);
            EmitPolyPolygon(subpaths);
            // Either the polygons have already been outlined with the pen, or there is no visible
            // pen to draw with.
            if (!strokeApart)
                return;
        }
        if (!PenVisible())
            return;
        SelectObjects(false);
        for (const QPolygonF& p : subpaths)
            EmitPoly(p.toPolygon(), false);
    }

    // Writes the text with its own font record, rotation and character spacing, so a reader places
    // the characters where the painter's metrics put them. Text takes the pen's colour, hence no
    // text without a visible pen.
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        const QString text = textItem.text();
        if (text.isEmpty() || !PenVisible())
            return;
        const QFont font = textItem.font();
        // The lengths of the mapped unit vectors give the scaling along and across the text even
        // when the transform rotates.
        const double sx = std::hypot(m_transform.m11(), m_transform.m12());
        const double sy = std::hypot(m_transform.m21(), m_transform.m22());
        const double angle = std::atan2(m_transform.m12(), m_transform.m11()) * 180.0 / M_PI;
        // Escapement is in tenths of a degree counterclockwise, whereas Qt's angles grow
        // clockwise. A rotation by 90 degrees gives -900, which becomes 2700 once brought into
        // 0..3599.
        int escapement = static_cast<int>(std::lround(-angle * 10.0)) % 3600;
        if (escapement < 0)
            escapement += 3600;
        // pixelSize() is -1 for a font set in points, so its size is then converted with the
        // device's resolution.
        const double pixelSize
            = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_device->logicalDpiY() / 72.0;
        // A negative height asks for the character height rather than the cell height with its
        // internal leading: 20 pixels at a scale of 1.5 give -30.
        SelectFont(font, -static_cast<qint32>(std::lround(pixelSize * sy)), escapement);
        const quint32 color = ColorRef(m_pen.color());
        if (color != m_textColor) {
            m_textColor = color;
            Put(Record(EMR_SETTEXTCOLOR).u32(color));
        }

        const QFontMetricsF metrics(font, m_device);
        std::vector<qint32> dx(static_cast<size_t>(text.size()), 0);
        long previous = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The first half of a surrogate pair keeps the spacing 0; the whole advance goes to
            // the second half, since half a pair has no width of its own.
            if (text.at(i).isHighSurrogate() && i + 1 < text.size())
                continue;
            // Measures the text from its start and rounds each edge, not each width, so rounding
            // errors do not add up. Advances of 5.4 give the edges 5, 11 and 16 and thus the
            // spacings 5, 6 and 5.
            const long edge = std::lround(metrics.horizontalAdvance(text.left(i + 1)) * sx);
            dx[static_cast<size_t>(i)] = static_cast<qint32>(edge - previous);
            previous = edge;
        }

        const QPoint ref = m_transform.map(p).toPoint();
        const quint32 chars = static_cast<quint32>(text.size());
        // The fixed part of the record, including type and size, is 76 bytes; the string follows
        // it directly. Adding a field below means changing this offset.
        const quint32 offString = 76;
        // The spacings start at the next multiple of 4 after the string: three characters take 6
        // bytes, padded to 8, which gives 84. The pad call below must produce the same gap.
        const quint32 offDx = offString + ((chars * 2 + 3) / 4) * 4;
        Record r(EMR_EXTTEXTOUTW);
        r.rect(QRect(QPoint(0, 0), QPoint(-1, -1)));
        r.u32(1).u32(0).u32(0); // compatible graphics mode, scales unused
        r.i32(ref.x()).i32(ref.y()).u32(chars).u32(offString).u32(0x100); // no clipping rectangle
        r.rect(QRect(QPoint(0, 0), QPoint(-1, -1))).u32(offDx);
        for (QChar c : text)
            r.u16(c.unicode());
        r.pad();
        for (qint32 d : dx)
            r.i32(d);
        Put(std::move(r));
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        // Four bytes per pixel means that rows are always a multiple of 4 long and need no
        // padding. An empty image comes out null and is skipped.
        const QImage source = image.copy(sr.toRect()).convertToFormat(QImage::Format_RGB32);
        if (source.isNull())
            return;
        const QRect dest = m_transform.mapRect(r).toRect();
        const int w = source.width();
        const int h = source.height();
        const quint32 bits = quint32(w) * quint32(h) * 4;
        Record rec(EMR_STRETCHDIBITS);
        rec.rect(dest);
        rec.i32(dest.left()).i32(dest.top()).i32(0).i32(0).i32(w).i32(h);
        // The offsets count from the start of the record: 80 bytes of fixed fields, then the
        // 40-byte bitmap header, so the pixels begin at 120.
        rec.u32(80).u32(40).u32(120).u32(bits).u32(0).u32(0x00CC0020).i32(dest.width()).i32(dest.height());
        rec.u32(40).i32(w).i32(h).u16(1).u16(32).u32(0).u32(bits).i32(3780).i32(3780).u32(0).u32(0);
        // A positive height in the bitmap header means the bottom row is stored first.
        for (int y = h - 1; y >= 0; --y)
            rec.raw(QByteArray(reinterpret_cast<const char*>(source.constScanLine(y)), w * 4));
        Put(std::move(rec));
    }

    Type type() const override { return QPaintEngine::User; }

private:
    // The way into the body for every record but the header, so that m_records stays right.
    void Put(Record record)
    {
        m_body.append(record.finish());
        ++m_records;
    }

    // Built when the body is complete. The bounds are inclusive pixels, while the frame is in
    // hundredths of a millimetre: a width of EmfReferenceDpi pixels is one inch, 2540.
    QByteArray HeaderRecord() const
    {
        const int w = m_device->m_width;
        const int h = m_device->m_height;
        const qint32 frameW = static_cast<qint32>(std::lround(w * 2540.0 / EmfReferenceDpi));
        const qint32 frameH = static_cast<qint32>(std::lround(h * 2540.0 / EmfReferenceDpi));
        const qint32 mmW = RefDeviceWidth * 254 / (EmfReferenceDpi * 10);
        const qint32 mmH = RefDeviceHeight * 254 / (EmfReferenceDpi * 10);
        Record r(EMR_HEADER);
        r.rect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)));
        r.rect(QRect(QPoint(0, 0), QPoint(frameW, frameH)));
        r.u32(0x464D4520).u32(0x00010000);
        // The record count includes the header itself, which never passes through Put.
        r.u32(HeaderSize + static_cast<quint32>(m_body.size())).u32(m_records + 1);
        // Handle 0 is reserved and counted, so the next unused number is also the size of the
        // handle table.
        r.u16(static_cast<quint16>(m_nextHandle)).u16(0);
        r.u32(0).u32(0).u32(0); // no description, no palette
        r.i32(RefDeviceWidth).i32(RefDeviceHeight).i32(mmW).i32(mmH);
        r.u32(0).u32(0).u32(0); // no pixel format, no OpenGL
        r.u32(static_cast<quint32>(mmW * 1000)).u32(static_cast<quint32>(mmH * 1000));
        return r.finish();
    }

    bool PenVisible() const { return m_pen.style() != Qt::NoPen && Visible(m_pen.color()); }
    bool BrushVisible() const { return m_brush.style() != Qt::NoBrush && Visible(m_brush.color()); }
    // True for shifts and positive scaling only; mirroring fails the test as well as rotation.
    bool AxisAligned() const
    {
        return m_transform.m12() == 0 && m_transform.m21() == 0 && m_transform.m11() > 0
            && m_transform.m22() > 0;
    }
    // Built from two corner points so that right() and bottom() are the rounded far edges
    // themselves, not one less.
    QRect DeviceBox(const QRectF& r) const
    {
        const QRectF d = m_transform.mapRect(r.normalized());
        return QRect(
            QPoint(qRound(d.left()), qRound(d.top())), QPoint(qRound(d.right()), qRound(d.bottom())));
    }

    // Takes the most recently released number before a new one, so the handle table stays as small
    // as the number of objects alive at once. Numbers start at 1, and 0 stands for no object.
    quint32 NewHandle()
    {
        if (!m_freeHandles.empty()) {
            const quint32 h = m_freeHandles.back();
            m_freeHandles.pop_back();
            return h;
        }
        return m_nextHandle++;
    }
    // Deletes the object, makes its number available again and clears the caller's variable; a
    // handle of 0 writes nothing. Select something else in its place first.
    void ReleaseHandle(quint32& handle)
    {
        if (handle == 0)
            return;
        Put(Record(EMR_DELETEOBJECT).u32(handle));
        m_freeHandles.push_back(handle);
        handle = 0;
    }

    // Selects the current pen (unless keepPen: the null pen stays) and, for filled shapes, brush.
    void SelectObjects(bool filled, bool keepPen = false)
    {
        if (m_penDirty && !keepPen) {
            m_penDirty = false;
            // The new object is created and selected before the old one is deleted, so the
            // selected object is never deleted. With pen 1 in use, the new pen becomes 2, and
            // number 1 is free for the next object.
            quint32 old = m_penHandle;
            m_penHandle = 0;
            if (PenVisible()) {
                m_penHandle = NewHandle();
                EmitPen(m_penHandle);
                Put(Record(EMR_SELECTOBJECT).u32(m_penHandle));
            } else {
                Put(Record(EMR_SELECTOBJECT).u32(StockNullPen));
            }
            ReleaseHandle(old);
        }
        // An unfilled shape leaves a changed brush marked as dirty, so a brush that never fills
        // anything costs no record.
        if (!filled)
            return;
        if (m_brushDirty) {
            m_brushDirty = false;
            quint32 old = m_brushHandle;
            m_brushHandle = 0;
            if (BrushVisible()) {
                m_brushHandle = NewHandle();
                EmitBrush(m_brushHandle);
                Put(Record(EMR_SELECTOBJECT).u32(m_brushHandle));
            } else {
                Put(Record(EMR_SELECTOBJECT).u32(StockNullBrush));
            }
            ReleaseHandle(old);
        }
    }

    // The style combines line, cap, join and type bits; round caps and joins are zero and need no
    // case. A dashed pen with flat caps and mitre joins gives 1 + 0x200 + 0x2000 + 0x10000 =
    // 0x12201.
    void EmitPen(quint32 handle)
    {
        quint32 style = 0; // solid
        switch (m_pen.style()) {
        case Qt::DashLine:
        case Qt::CustomDashLine:
            style = 1;
            break;
        case Qt::DotLine:
            style = 2;
            break;
        case Qt::DashDotLine:
            style = 3;
            break;
        case Qt::DashDotDotLine:
            style = 4;
            break;
        default:
            break;
        }
        switch (m_pen.capStyle()) {
        case Qt::FlatCap:
            style |= 0x200;
            break;
        case Qt::SquareCap:
            style |= 0x100;
            break;
        default:
            break;
        }
        switch (m_pen.joinStyle()) {
        case Qt::MiterJoin:
        case Qt::SvgMiterJoin:
            style |= 0x2000;
            break;
        case Qt::BevelJoin:
            style |= 0x1000;
            break;
        default:
            break;
        }
        style |= 0x10000; // geometric
        double width = m_pen.widthF();
        if (!m_pen.isCosmetic())
            width *= std::sqrt(std::abs(m_transform.determinant()));
        // A pen of width 0 is Qt's hairline and is written one unit wide.
        const qint32 w = std::max<qint32>(1, static_cast<qint32>(std::lround(width)));
        Put(Record(EMR_EXTCREATEPEN)
                .u32(handle)
                .u32(0)
                .u32(0)
                .u32(0)
                .u32(0)
                .u32(style)
                .u32(static_cast<quint32>(w))
                .u32(0)
                .u32(ColorRef(m_pen.color()))
                .u32(0)
                .u32(0));
    }

    // The hatch number counts only with style 2; brush styles without a case are written as solid.
    void EmitBrush(quint32 handle)
    {
        quint32 style = 0; // solid
        quint32 hatch = 0;
        switch (m_brush.style()) {
        case Qt::HorPattern:
            style = 2, hatch = 0;
            break;
        case Qt::VerPattern:
            style = 2, hatch = 1;
            break;
        case Qt::FDiagPattern:
            style = 2, hatch = 2;
            break;
        case Qt::BDiagPattern:
            style = 2, hatch = 3;
            break;
        case Qt::CrossPattern:
            style = 2, hatch = 4;
            break;
        case Qt::DiagCrossPattern:
            style = 2, hatch = 5;
            break;
        default:
            break;
        }
        Put(Record(EMR_CREATEBRUSHINDIRECT).u32(handle).u32(style).u32(ColorRef(m_brush.color())).u32(hatch));
    }

    void SelectFont(const QFont& font, qint32 height, int escapement)
    {
        // The record serves only to build the bytes of the font description; its type and size,
        // the first 8 bytes, are cut off again below.
        Record logFont(0);
        logFont.i32(height).i32(0).i32(escapement).i32(escapement).i32(font.weight());
        logFont.u8(font.italic()).u8(font.underline()).u8(font.strikeOut()).u8(1).u8(0).u8(0).u8(0).u8(0);
        // The face name field holds 32 characters, and cutting at 31 leaves room for the
        // terminating zero.
        const QString face = MetafileFaceName(font.family()).left(31);
        for (int i = 0; i < 32; ++i)
            logFont.u16(i < face.size() ? face.at(i).unicode() : 0);
        const QByteArray bytes = logFont.finish().mid(8);
        // Compares the finished bytes, so text items that differ in nothing the record stores
        // share one font object.
        if (m_fontHandle != 0 && bytes == m_lastFont)
            return;
        quint32 old = m_fontHandle;
        m_fontHandle = NewHandle();
        Put(Record(EMR_EXTCREATEFONTINDIRECTW).u32(m_fontHandle).raw(bytes));
        Put(Record(EMR_SELECTOBJECT).u32(m_fontHandle));
        ReleaseHandle(old);
        m_lastFont = bytes;
    }

    // Written only on a change; this relies on m_fillMode matching the last such record, starting
    // with the one from begin.
    void SetFillMode(Qt::FillRule rule)
    {
        const quint32 mode = rule == Qt::WindingFill ? 2 : 1;
        if (mode == m_fillMode)
            return;
        m_fillMode = mode;
        Put(Record(EMR_SETPOLYFILLMODE).u32(mode));
    }

    // Writes one polygon or polyline in the shortest form its coordinates allow; fewer than two
    // points draw nothing.
    void EmitPoly(const QPolygon& points, bool polygon)
    {
        if (points.size() < 2)
            return;
        const bool small = Fits16(points);
        const quint32 type
            = polygon ? (small ? EMR_POLYGON16 : EMR_POLYGON) : (small ? EMR_POLYLINE16 : EMR_POLYLINE);
        Record r(type);
        r.rect(BoundsOf(points)).u32(static_cast<quint32>(points.size()));
        for (const QPoint& p : points) {
            if (small)
                r.i16(static_cast<qint16>(p.x())).i16(static_cast<qint16>(p.y()));
            else
                r.i32(p.x()).i32(p.y());
        }
        Put(std::move(r));
    }

    void EmitPolyPolygon(const QList<QPolygonF>& polygons)
    {
        QList<QPolygon> device;
        QPolygon all;
        for (const QPolygonF& p : polygons) {
            device.append(p.toPolygon());
            all += device.last();
        }
        // A single subpath needs no joint record, and the joint record has room for 16-bit
        // coordinates only.
        if (device.size() == 1 || !Fits16(all)) {
            for (const QPolygon& p : device)
                EmitPoly(p, true);
            return;
        }
        // One record fills the subpaths together, so under the odd-even rule the inner outline of
        // a ring leaves a hole. The point counts of the polygons come first, then all the points
        // in the same order.
        Record r(EMR_POLYPOLYGON16);
        r.rect(BoundsOf(all)).u32(static_cast<quint32>(device.size())).u32(static_cast<quint32>(all.size()));
        for (const QPolygon& p : device)
            r.u32(static_cast<quint32>(p.size()));
        for (const QPoint& p : all)
            r.i16(static_cast<qint16>(p.x())).i16(static_cast<qint16>(p.y()));
        Put(std::move(r));
    }

    // Keeps the clip as a path, also for regions, so that a region and a path can be intersected
    // later. One clip that is not an exact region turns m_clipFromRegion off until the clip is
    // replaced.
    void CombineClip(const QPainterPath& path, Qt::ClipOperation operation, bool rectangular)
    {
        if (operation == Qt::NoClip) {
            m_hasClip = false;
        } else if (operation == Qt::IntersectClip && m_hasClip) {
            m_clip = m_clip.intersected(path);
            m_clipFromRegion = m_clipFromRegion && rectangular;
        } else {
            m_clip = path;
            m_hasClip = true;
            m_clipFromRegion = rectangular;
        }
    }

    // Writes the whole current clip each time rather than the change. A path clip replaces the
    // previous one in a single step; a region clip first removes the old clip and then intersects.
    void EmitClip(bool enabled)
    {
        if (enabled && m_hasClip && !m_clipFromRegion && !m_clip.isEmpty()) {
            Put(Record(EMR_BEGINPATH));
            for (const QPolygonF& p : m_clip.toSubpathPolygons()) {
                EmitPoly(p.toPolygon(), true);
                Put(Record(EMR_CLOSEFIGURE));
            }
            Put(Record(EMR_ENDPATH));
            Put(Record(EMR_SELECTCLIPPATH).u32(RgnCopy));
            return;
        }
        // A region is not copied in but intersected with the whole picture: some readers take a
        // copied region as "no clip", and all of them take an empty region so.
        Put(Record(EMR_EXTSELECTCLIPRGN).u32(0).u32(RgnCopy));
        // With clipping off or no clip set, the reset above is all that is needed.
        if (!enabled || !m_hasClip)
            return;
        // The path case has returned already, so a clip that is not a region is empty here. An
        // empty clip must hide everything, and a one-pixel region at -2, -2, outside the picture,
        // does that.
        const bool empty = !m_clipFromRegion || m_clipRegion.isEmpty();
        EmitRegion(empty ? QRegion(QRect(-2, -2, 1, 1)) : m_clipRegion, RgnAnd);
    }

    // Writes a 32-byte region header and 16 bytes for each rectangle. QRect's right and bottom are
    // inclusive but a region's are not, hence the + 1: the pixel at -2, -2 is written as -2, -2,
    // -1, -1.
    void EmitRegion(const QRegion& region, quint32 mode)
    {
        const quint32 count = static_cast<quint32>(region.rectCount());
        Record r(EMR_EXTSELECTCLIPRGN);
        r.u32(32 + 16 * count).u32(mode);
        const QRect b = region.boundingRect();
        r.u32(32).u32(1).u32(count).u32(16 * count);
        r.i32(b.left()).i32(b.top()).i32(b.right() + 1).i32(b.bottom() + 1);
        for (const QRect& rect : region)
            r.i32(rect.left()).i32(rect.top()).i32(rect.right() + 1).i32(rect.bottom() + 1);
        Put(std::move(r));
    }

    EmfPaintDevice* m_device;
    QByteArray m_body;
    // Counts the records in m_body, without the header.
    quint32 m_records = 0;
    std::vector<quint32> m_freeHandles;
    quint32 m_nextHandle = 1;
    quint32 m_penHandle = 0;
    quint32 m_brushHandle = 0;
    quint32 m_fontHandle = 0;
    bool m_penDirty = true;
    bool m_brushDirty = true;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    quint32 m_textColor = 0;
    quint32 m_fillMode = 1;
    QByteArray m_lastFont;
    bool m_hasClip = false;
    // True while the clip is exactly m_clipRegion; otherwise m_clip alone describes it and
    // m_clipRegion may be out of date.
    bool m_clipFromRegion = false;
    // In device coordinates, like m_clipRegion.
    QPainterPath m_clip;
    bool m_clipEnabled = true;
    QRegion m_clipRegion;
};

// A size below 1 is raised to 1, so the extents written to the metafile are never zero or
// negative.
EmfPaintDevice::EmfPaintDevice(int width, int height)
    : m_width(std::max(1, width))
    , m_height(std::max(1, height))
    , m_engine(std::make_unique<EmfPaintEngine>(this))
{
}

EmfPaintDevice::~EmfPaintDevice() = default;

// The device keeps ownership and returns the same engine each time.
QPaintEngine* EmfPaintDevice::paintEngine() const
{
    return m_engine.get();
}

// Complete only after the painter has ended: begin empties the bytes and end fills them.
QByteArray EmfPaintDevice::bytes() const
{
    return m_bytes;
}

// Describes the device to QPainter and the font metrics. Sizes in millimetres are cut to whole
// ones: EmfReferenceDpi pixels give 25, not 25.4.
int EmfPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmWidthMM:
        return m_width * 254 / (EmfReferenceDpi * 10);
    case PdmHeightMM:
        return m_height * 254 / (EmfReferenceDpi * 10);
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    // Logical and physical resolution are the same, so point sizes and millimetres refer to one
    // scale.
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return EmfReferenceDpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

// Offers the same metafile under two type names, and a PNG of the rendering for programs that read
// only pictures. Needs a running QGuiApplication.
void SetClipboardMetafile(const QByteArray& emf, const QImage& rendering)
{
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/emf"), emf);
    data->setData(QStringLiteral("image/x-emf"), emf);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    rendering.save(&buffer, "PNG");
    data->setData(QStringLiteral("image/png"), png);
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace qel
