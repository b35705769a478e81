/*
 * Turns a button's name into a two-state picture and cuts that picture into a Qt icon. One path
 * starts at FindGlyph: the table entry is drawn from the icon theme or from its own SVG, a grey
 * copy is derived from it, MakeGlyph sets the two side by side, and MakeGlyphIcon splits them
 * again for several pixel ratios. The other path stretches ready 48 x 24 images, such as those of
 * MakeLetterGlyph, and puts them on a button with SetButtonGlyph. Both rely on one layout: enabled
 * picture left, disabled right, with the cut at half the truncated width.
 */
#include "platform/gui/SpeedButtonGlyphs.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainterPath>
#include <QToolButton>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>

// Stays at global scope because Q_INIT_RESOURCE cannot be used inside a namespace. The static
// local makes the registration run once, however often the drawing functions call this.
static void InitGlyphResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(SpeedButtonGlyphs);
        return true;
    }();
    Q_UNUSED(done);
}

TGlyphScale GlyphScaleForPercent(int p)
{
    // The factor is kept as an integer fraction, so all sizes come from the same truncating
    // arithmetic. There is no upper class: 300 per cent still gets 2/1.
    if (p <= 125)
        return { 0, 1, 1 };
    if (p <= 149)
        return { 1, 6, 5 };
    if (p <= 199)
        return { 2, 3, 2 };
    return { 3, 2, 1 };
}

TGlyphScale GlyphScaleFor(int pixelsPerInch)
{
    // The division truncates, which decides the class at the edges: 120 pixels per inch gives 125
    // and stays at 1/1, 121 gives 126 and takes 6/5, and 143 gives 148, still 6/5, while 144 gives
    // 150 and 3/2.
    return GlyphScaleForPercent(pixelsPerInch * 100 / 96);
}

namespace {

// Buttons may share a picture, as the data and graph "new" buttons do, but a button name should
// appear once across both tables, since FindGlyph returns the first match. An entry with a null
// theme name goes straight to its SVG.
constexpr TGlyphEntry kGlyphs[] = {
    { "SSDataNewSB", "document-new", "new" },
    { "SSDataOpenSB", "document-open", "open" },
    { "SSPasteCBSB", "edit-paste", "paste" },
    { "SSDataSaveSB", "document-save", "save" },
    { "SSDataCloseSB", "document-close", "close" },
    { "SSCopyCBSB", "edit-copy", "copy" },
    { "SSDataEditSB", nullptr, "edit" },
    { "SSDataConfigSB", nullptr, "config" },
    { "SSDataTransposeSB", nullptr, "transpose" },
    { "SSInsertCellSB", nullptr, "insertcell" },
    { "SSDeleteCellSB", nullptr, "deletecell" },
    { "SSDataDownSB", nullptr, "down" },
    { "SSDataRightSB", nullptr, "right" },
    { "SSUndoSB", "edit-undo", "undo" },
    { "SSUndoListSB", nullptr, "undolist" },
    { "SSRedoSB", "edit-redo", "redo" },
    { "SSRedoListSB", nullptr, "redolist" },
    { "SSGenOptionsSB", "preferences-system", "options" },
    { "SSDataDesignerSB", nullptr, "designer" },
    { "SSDataIncDecSB", nullptr, "incdec" },
    { "SSDataDecDecSB", nullptr, "decdec" },
    { "SSDataIncColsSB", nullptr, "inccols" },
    { "SSDataDecColsSB", nullptr, "deccols" },
    { "SSDataGlobalColsSB", nullptr, "globalcols" },
    { "SSDataSnglColsSB", nullptr, "snglcols" },
    { "SSDataIncSizeSB", nullptr, "zoomin" },
    { "SSDataDecSizeSB", nullptr, "zoomout" },
    { "SSQuickSumSB", nullptr, "quicksum" },
    { "SSDataListSB", nullptr, "datalist" },
    { "SSDetailSumSB", nullptr, "detailsum" },
    { "SSNotesSB", nullptr, "notes" },
    { "SSEstAllVFSB", nullptr, "estall" },
    { "SSEstFreeVFSB", nullptr, "estfree" },
    { "SSEstFixedVFSB", nullptr, "estfixed" },
    { "SSEstOptionsSB", nullptr, "estoptions" },
    { "SSEstSumSB", nullptr, "estsum" },
    { "SSExportSB", nullptr, "export" },
    { "SSQVFPlotsSB", nullptr, "qvfplots" },
    { "SSRegressionSB", nullptr, "regression" },
    { "SSLoBInputSB", nullptr, "lob" },
    // Blank specimens imported or typed; blank sets inside the data.
    { "SSLoBInputBSB", nullptr, "lobblank" },
    { "SSLoBInputBDSB", nullptr, "lobdata" },
    { "SSBlandAltmanSB", nullptr, "blandaltman" },
    { "SSStabiliseSB", nullptr, "stabilise" },
    { "SSHomogeneitySB", nullptr, "homogeneity" },
    { "SSHistogramSB", nullptr, "histogram" },
    { "SSTemplatesSB", nullptr, "templates" },
    { "SSBatchSB", nullptr, "batch" },
    { "SwitchToGraphSB", nullptr, "switchgraph" },
    { "UnlockSB", nullptr, "unlock" },
    { "LockSB", nullptr, "lock" },
    { "GraphNewSB", "document-new", "new" },
    { "GraphOpenSB", "document-open", "open" },
    { "GraphSaveSB", "document-save", "save" },
    { "GraphCloseSB", "document-close", "close" },
    { "GraphGenOptionsSB", "preferences-system", "options" },
    { "GraphNotesSB", nullptr, "notes" },
    { "GraphTemplatesSB", nullptr, "templates" },
    { "GraphBatchSB", nullptr, "batch" },
    { "SwitchToDataSB", nullptr, "switchdata" },
};

constexpr TGlyphEntry kWindowGlyphs[] = {
    { "HistFirstSB", nullptr, "first" },
    { "HistPrevSB", nullptr, "prev" },
    { "HistNextSB", nullptr, "next" },
    { "HistLastSB", nullptr, "last" },
    { "LPointerSpeedButton", nullptr, "linepointer" },
    { "APointerSpeedButton", nullptr, "arrowpointer" },
    { "SSImportIncWid", nullptr, "inccols" },
    { "SSImportDecWid", nullptr, "deccols" },
    { "SSImportIncDec", nullptr, "incdec" },
    { "SSImportDecDec", nullptr, "decdec" },
    { "SSImportIncSize", nullptr, "zoomin" },
    { "SSImportDecSize", nullptr, "zoomout" },
    { "SSImportTrans", nullptr, "transpose" },
    { "SSImportMin", nullptr, "minvalue" },
    { "SSImportMax", nullptr, "maxvalue" },
    { "SSImportList", nullptr, "datalist" },
    { "SSImportHist", nullptr, "histogram" },
};

// The enabled picture of an entry, side x side device pixels.
QImage EnabledPicture(const TGlyphEntry& entry, int side)
{
    // A new QImage has undefined pixels, so the transparent fill must come before any drawing.
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (entry.ThemeName && QIcon::hasThemeIcon(QString::fromLatin1(entry.ThemeName))) {
        // The ratio 1.0 makes side count device pixels; the caller has already multiplied by the
        // screen's ratio.
        const QPixmap themed
            = QIcon::fromTheme(QString::fromLatin1(entry.ThemeName)).pixmap(QSize(side, side), 1.0);
        if (!themed.isNull()) {
            QPainter p(&picture);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // A theme may return a smaller pixmap than the one asked for, so it is stretched over
            // the whole square.
            p.drawPixmap(QRect(0, 0, side, side), themed);
            return picture;
        }
    }
    InitGlyphResources();
    QSvgRenderer renderer(OwnPicturePath(entry));
    // An SVG that cannot be loaded gives a null image, which MakeGlyph and MakeGlyphIcon pass on
    // as a null glyph and an empty icon.
    if (!renderer.isValid())
        return QImage();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, side, side));
    return picture;
}

// The disabled copy: light grey of the same shape, half transparent.
QImage DisabledPicture(const QImage& enabled)
{
    // The unpremultiplied format lets the grey value and the alpha be set independently of each
    // other.
    QImage grey = enabled.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb c = line[x];
            const int a = qAlpha(c);
            if (a == 0)
                continue;
            // Greys are squeezed into 110 to 240: black becomes 110 and white 110 + 130 = 240.
            // Alpha drops to about three quarters, so 255 becomes 768 / 4 = 192.
            const int v = 110 + qGray(c) * 130 / 255;
            line[x] = qRgba(v, v, v, (a * 3 + 3) / 4);
        }
    }
    return grey;
}

} // namespace

std::span<const TGlyphEntry> GlyphTable()
{
    return kGlyphs;
}

std::span<const TGlyphEntry> WindowGlyphTable()
{
    return kWindowGlyphs;
}

const TGlyphEntry* FindGlyph(const QString& button)
{
    // The comparison is exact and case-sensitive, with the main window's table searched first. The
    // pointer returned leads into a static table, so it stays valid and must not be freed.
    for (const std::span<const TGlyphEntry> table : { GlyphTable(), WindowGlyphTable() })
        for (const TGlyphEntry& e : table)
            if (button == QLatin1String(e.Button))
                return &e;
    return nullptr;
}

QString OwnPicturePath(const TGlyphEntry& entry)
{
    // Registered here too, so that a caller can open the returned path without drawing a glyph
    // first.
    InitGlyphResources();
    return QStringLiteral(":/glyphs/") + QLatin1String(entry.Picture) + QStringLiteral(".svg");
}

void InstallIconThemeFallback()
{
    const QString fallback = QIcon::fallbackThemeName();
    // Any other fallback theme already set is left alone.
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

QSize GlyphHalfSize(const TGlyphScale& scale)
{
    // Must truncate just as MakeGlyph does, since MakeGlyphIcon cuts at this width. At 6/5 the
    // height is 144 / 5 = 28 and the width 288 / 5 = 57, halved to 28.
    const int h = 24 * scale.Numerator / scale.Denominator;
    return { 48 * scale.Numerator / scale.Denominator / 2, h };
}

QImage MakeGlyph(const QString& button, const TGlyphScale& scale, qreal devicePixelRatio)
{
    const TGlyphEntry* entry = FindGlyph(button);
    if (!entry)
        return QImage();
    const int w = 48 * scale.Numerator / scale.Denominator;
    const int h = 24 * scale.Numerator / scale.Denominator;
    // From here sizes are in device pixels. At 6/5 and a ratio of 1.5, w is 57 and h is 28, so
    // side is 42, the glyph is 86 wide and the grey copy starts at 42; the last two columns stay
    // transparent.
    const int side = static_cast<int>(std::lround(h * devicePixelRatio));
    const QImage enabled = EnabledPicture(*entry, side);
    if (enabled.isNull())
        return QImage();
    QImage glyph(
        static_cast<int>(std::lround(w * devicePixelRatio)), side, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        QPainter p(&glyph);
        p.drawImage(0, 0, enabled);
        p.drawImage(static_cast<int>(std::lround(w / 2 * devicePixelRatio)), 0, DisabledPicture(enabled));
    }
    // Set only after the painter has ended: while the ratio is still 1, the drawing positions
    // above are device pixels.
    glyph.setDevicePixelRatio(devicePixelRatio);
    return glyph;
}

QImage MakeDesignGlyph(const QString& button)
{
    return MakeGlyph(button, { 0, 1, 1 });
}

QIcon MakeGlyphIcon(const QString& button, const TGlyphScale& scale)
{
    QIcon icon;
    const QSize half = GlyphHalfSize(scale);
    // Each ratio is drawn afresh from the source picture, so Qt can pick a sharp pixmap for the
    // screen. One failed drawing drops the whole icon.
    for (const qreal dpr : { 1.0, 1.5, 2.0, 3.0 }) {
        const QImage glyph = MakeGlyph(button, scale, dpr);
        if (glyph.isNull())
            return QIcon();
        const int w = static_cast<int>(std::lround(half.width() * dpr));
        const int h = static_cast<int>(std::lround(half.height() * dpr));
        QPixmap on = QPixmap::fromImage(glyph.copy(0, 0, w, h));
        QPixmap off = QPixmap::fromImage(glyph.copy(w, 0, w, h));
        // The ratio tells QIcon that the four pixmaps have the same logical size: 28 at 6/5,
        // whether they hold 28, 42, 56 or 84 pixels.
        on.setDevicePixelRatio(dpr);
        off.setDevicePixelRatio(dpr);
        icon.addPixmap(on, QIcon::Normal);
        icon.addPixmap(off, QIcon::Disabled);
    }
    return icon;
}

namespace {

void DrawLetterHalf(QPainter& p, int left, const QString& symbol, const QColor& fill, const QColor& text)
{
    // The 1.5 pixel margin leaves room for the outline, which reaches half a pixel beyond the box,
    // so the two halves do not touch.
    const QRectF box(left + 1.5, 1.5, 21, 21);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    // Filled before the outline is drawn, as the fill would otherwise cover the inner half of the
    // line.
    p.fillPath(path, fill);
    p.setPen(QPen(fill.darker(140), 1));
    p.drawPath(path);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    // Longer symbols get smaller type to fit the box: one character 13 pixels, two 10, three or
    // more 8.
    font.setPixelSize(symbol.size() > 2 ? 8 : (symbol.size() > 1 ? 10 : 13));
    p.setFont(font);
    p.setPen(text);
    p.drawText(box, Qt::AlignCenter, symbol);
}

} // namespace

QImage MakeLetterGlyph(const QString& symbol, unsigned int rgb)
{
    QImage image(48, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // QColor::fromRgb ignores the alpha byte, so a plain 0xRRGGBB value gives an opaque colour.
    DrawLetterHalf(p, 0, symbol, QColor::fromRgb(rgb), Qt::white);
    DrawLetterHalf(p, 24, symbol, QColor(200, 200, 200), QColor(130, 130, 130));
    return image;
}

QImage ScaleGlyph(const QImage& design, const TGlyphScale& scale)
{
    const int w = 48 * scale.Numerator / scale.Denominator;
    const int h = 24 * scale.Numerator / scale.Denominator;
    // The aspect ratio is ignored because truncation breaks the exact 2:1 shape: 6/5 gives 57 x
    // 28, and keeping the ratio would yield 56 x 28.
    return design.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool StoreDesignGlyphs(const QList<QToolButton*>& buttons, QList<QImage>& images)
{
    // Images end up at the same index as their buttons. On a false return the list holds just the
    // glyphs gathered before the failing button. The button pointers must not be null.
    images.clear();
    for (const QToolButton* b : buttons) {
        const QImage glyph = b->property("qelGlyph").value<QImage>();
        if (glyph.isNull() || glyph.size() != QSize(48, 24))
            return false;
        images.append(glyph);
    }
    return true;
}

QImage SetButtonGlyph(QToolButton* button, const QImage& design, const TGlyphScale& scale)
{
    const QImage scaled = ScaleGlyph(design, scale);
    // With an odd width the last column is left out: 57 gives two halves of 28.
    const int half = scaled.width() / 2;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(scaled.copy(0, 0, half, scaled.height())), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(scaled.copy(half, 0, half, scaled.height())), QIcon::Disabled);
    button->setIcon(icon);
    // The icon size matches the pixmap, so the button does not shrink the picture to its default
    // size.
    button->setIconSize(QSize(half, scaled.height()));
    return scaled;
}
