/*
 * Renders one page of a paged text printout into a bitmap and shows it in a scrollable dialog at
 * quarter, half or full size. TQELPrintPreview owns the controls, the zoom and the paging, while a
 * derived class supplies the page measures, fonts and body lines through virtual methods. Opening
 * runs from ComputePageSize through NewBitmap, MakePP, MakePPBold and ShowPicture to
 * UpdateScrollBars, an order that matters because later steps read the sizes and bitmaps left by
 * earlier ones. A page change repeats the chain from NewBitmap on, and a zoom change repeats it
 * from ShowPicture. The jump dialog returns a page number, which the preview limits before it
 * renders.
 */
#include "summaries/gui/QELESumPP.h"

#include "grid/gui/QELSpinEdit.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FailurePoints.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/gui/DesignerSupport.h"
#include "summaries/PreviewMath.h"
#include "summaries/gui/ESumPrinting.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPointer>

// Points at the preview constructed last. The constructor sets it and the destructor clears it,
// and a QPointer also turns null by itself when its object is destroyed.
QPointer<TQELESumPP> QELESumPP;

namespace {

enum GlyphKind { GlyphIn, GlyphOut, GlyphNext, GlyphPrev, GlyphJump };

// A two-state glyph of 48 x 24: enabled on the left, disabled on the right.
QImage DesignedGlyph(GlyphKind kind)
{
    QImage image(48, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int half = 0; half < 2; ++half) {
        const QColor ink = half == 0 ? QColor(0, 0, 128) : QColor(128, 128, 128);
        p.save();
        // Both halves use the same coordinates inside a 24 x 24 cell, and the second pass is
        // shifted by 24. The save and restore around the drawing keep the shift from carrying
        // over.
        p.translate(half * 24, 0);
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::NoBrush);
        switch (kind) {
        case GlyphIn:
        case GlyphOut:
            p.drawEllipse(QRectF(3, 3, 12, 12));
            p.drawLine(QPointF(14, 14), QPointF(21, 21));
            p.drawLine(QPointF(6, 9), QPointF(12, 9));
            // The two zoom glyphs share the lens, the handle and the horizontal bar; this extra
            // stroke turns the minus into a plus.
            if (kind == GlyphIn)
                p.drawLine(QPointF(9, 6), QPointF(9, 12));
            break;
        case GlyphNext:
        case GlyphPrev: {
            QPainterPath path;
            const bool next = kind == GlyphNext;
            // The previous-page triangle is the next-page one mirrored: its base lies at x = 17
            // with the tip at 6, instead of base 7 and tip 18.
            path.moveTo(next ? 7 : 17, 4);
            path.lineTo(next ? 18 : 6, 12);
            path.lineTo(next ? 7 : 17, 20);
            path.closeSubpath();
            p.fillPath(path, ink);
            break;
        }
        case GlyphJump:
            p.drawLine(QPointF(4, 12), QPointF(16, 12));
            p.drawLine(QPointF(12, 7), QPointF(17, 12));
            p.drawLine(QPointF(12, 17), QPointF(17, 12));
            p.drawLine(QPointF(20, 5), QPointF(20, 19));
            break;
        }
        p.restore();
    }
    return image;
}

// Splits at half the actual width, so it takes scaled glyphs too: a 96 x 48 image gives two 48 x
// 48 pixmaps. Supplying the Disabled pixmap makes Qt show the grey half instead of deriving its
// own dimmed one.
QIcon GlyphIcon(const QImage& glyph)
{
    const int h = glyph.height();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(glyph.copy(0, 0, glyph.width() / 2, h)), QIcon::Normal);
    icon.addPixmap(
        QPixmap::fromImage(glyph.copy(glyph.width() / 2, 0, glyph.width() / 2, h)), QIcon::Disabled);
    return icon;
}

} // namespace

// Builds the controls but renders nothing, because rendering needs the pure virtual methods, which
// cannot be reached while the base is being constructed; the derived constructor calls Open for
// that. The title is the prefix up to "  (Page ". If that text is absent, indexOf gives -1 and
// left(-1) returns the whole prefix.
TQELPrintPreview::TQELPrintPreview(QWidget* owner, const PrintPreviewMember& member)
    : QDialog(owner)
    , FMember(member)
{
    setWindowTitle(FMember.CaptionPrefix.left(FMember.CaptionPrefix.indexOf(QStringLiteral("  (Page "))));
    BuildControls();
}

TQELPrintPreview::~TQELPrintPreview() = default;

// Wires each menu item to the same handler as its tool button. The two have separate enabled
// states, so code that enables or disables one must do the same for the other.
void TQELPrintPreview::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    QMenu* zoom = menuBar->addMenu(QStringLiteral("&Zoom"));
    FZoomInItem = zoom->addAction(
        QStringLiteral("Zoom &In"), QKeySequence(Qt::CTRL | Qt::Key_I), this, &TQELPrintPreview::InSBClick);
    FZoomOutItem = zoom->addAction(
        QStringLiteral("Zoom &Out"), QKeySequence(Qt::CTRL | Qt::Key_O), this, &TQELPrintPreview::OutSBClick);
    FPagesMenu = menuBar->addMenu(QStringLiteral("&Pages"));
    FNextItem = FPagesMenu->addAction(QStringLiteral("&Next Page"), QKeySequence(Qt::CTRL | Qt::Key_N), this,
        &TQELPrintPreview::NextSBClick);
    FPrevItem = FPagesMenu->addAction(QStringLiteral("&Previous Page"), QKeySequence(Qt::CTRL | Qt::Key_P),
        this, &TQELPrintPreview::PrevSBClick);
    FJumpItem = FPagesMenu->addAction(QStringLiteral("&Jump To ..."), QKeySequence(Qt::CTRL | Qt::Key_J),
        this, &TQELPrintPreview::JumpSBClick);

    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 3, 6, 3);
    const auto button = [&](const QString& hint, void (TQELPrintPreview::*handler)()) {
        auto* b = new QToolButton(top);
        b->setFixedSize(30, 30);
        // The hint is also kept as a property, because UpdateDataFlyHints blanks the tool tip and
        // needs the text to bring it back.
        b->setProperty("hint", hint);
        b->setToolTip(hint);
        b->setAutoRaise(false);
        connect(b, &QToolButton::clicked, this, handler);
        topLayout->addWidget(b);
        return b;
    };
    FInSB = button(QStringLiteral("Zoom in"), &TQELPrintPreview::InSBClick);
    FOutSB = button(QStringLiteral("Zoom out"), &TQELPrintPreview::OutSBClick);
    FNextSB = button(QStringLiteral("Display next page"), &TQELPrintPreview::NextSBClick);
    FPrevSB = button(QStringLiteral("Display previous page"), &TQELPrintPreview::PrevSBClick);
    FJumpSB = button(QStringLiteral("Jump to page ..."), &TQELPrintPreview::JumpSBClick);
    FJumpSB->setCheckable(true);
    topLayout->addStretch();
    layout->addWidget(top);

    FScrollBox = new QScrollArea(this);
    // UpdateScrollBars sizes the content widget itself, so the scroll area must not stretch it.
    FScrollBox->setWidgetResizable(false);
    FScrollBox->setBackgroundRole(QPalette::Dark);
    FScrollContent = new QWidget;
    FImage = new QLabel(FScrollContent);
    FImage->setAutoFillBackground(true);
    QPalette white = FImage->palette();
    white.setColor(QPalette::Window, Qt::white);
    FImage->setPalette(white);
    // ShowPicture hands over a pixmap already scaled to the label's size.
    FImage->setScaledContents(false);
    FScrollBox->setWidget(FScrollContent);
    qel::SetHelpContext(FScrollBox, FMember.ScrollBoxHelp);
    layout->addWidget(FScrollBox, 1);

    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch();
    FCloseButton = new QPushButton(QStringLiteral("&Close"), bottom);
    FHelpButton = new QPushButton(QStringLiteral("&Help"), bottom);
    // Without this, Enter would press Help while it has the focus, since push buttons in a dialog
    // are auto-default.
    FHelpButton->setAutoDefault(false);
    bottomLayout->addWidget(FCloseButton);
    bottomLayout->addSpacing(20);
    bottomLayout->addWidget(FHelpButton);
    bottomLayout->addStretch();
    layout->addWidget(bottom);
    qel::SetHelpContext(FCloseButton, 3006);
    qel::SetHelpContext(FHelpButton, FMember.HelpButtonHelp);
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // The wheel and key functions installed below are the same ones that keyPressEvent and
    // wheelEvent call, so a change to them affects both routes.
    connect(
        FHelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(FMember.HelpTopic, this); });
    // The preview takes the keys and the wheel before its controls and its scroll box.
    new qel::KeyPreview(
        this, [this](QKeyEvent* e) { return FormKeyDown(e); },
        [this](QWheelEvent* e) { return FormMouseWheel(e); });
}

// Gives an uninitialised bitmap, which MakePP must fill before drawing. The screen's resolution is
// stored in it (96 dpi becomes 3780 dots per metre), so that point sizes measure and draw at
// screen scale. Before ComputePageSize has run, the sizes are 0 and the result is a 1 x 1 image,
// which is enough for measuring fonts.
QImage TQELPrintPreview::NewBitmap() const
{
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    QImage image(qMax(1, PageWidth), qMax(1, PageHeight), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

// The list order must match the button array in UpdatePPGlyphs, which pairs images and buttons by
// index.
bool TQELPrintPreview::StorePPGlyphs()
{
    FGlyphImages.clear();
    for (GlyphKind k : { GlyphIn, GlyphOut, GlyphNext, GlyphPrev, GlyphJump })
        FGlyphImages.append(DesignedGlyph(k));
    return FGlyphImages.size() == 5;
}

// To be called from the derived constructor once its members are set, since it reaches that
// class's virtual methods.
void TQELPrintPreview::Open()
{
    FGlyphScale = 0;
    FLastPixelsPerInch = 96;
    FGlyphsStored = StorePPGlyphs();
    // The glyphs are first made for 96 pixels per inch, the value just put in FLastPixelsPerInch.
    // The FormResize call below then scales them again if the screen differs.
    UpdatePPGlyphs(96);
    if (FormResized())
        UpdateScrollBars();
    FormResize(logicalDpiX());
    FZoom = 1;
    FCurrentPage = 1;
    // Must precede NewBitmap, which takes its size from PageWidth and PageHeight.
    ComputePageSize();
    FPageBitmap = NewBitmap();
    qel::FailurePoint("print preview");
    MakePP();
    MakePPBold();
    ShowPicture();
    UpdateScrollBars();
    FormCentre();
    qel::InstallContextHelp(this, FMember.HelpTopic);
    // With no ShowHints hook set, the tool tips stay as BuildControls made them.
    if (const auto& hints = qel::SummaryHooks().ShowHints)
        UpdateDataFlyHints(hints(HintMode()));
    // The opener's state: one page disables paging and zoom-out, more pages zoom-out and previous.
    UpdateCaption();
    FOutSB->setEnabled(false);
    FZoomOutItem->setEnabled(false);
    FPrevSB->setEnabled(false);
    FPrevItem->setEnabled(false);
    if (PageCount() <= 1) {
        for (QWidget* b : std::initializer_list<QWidget*> { FNextSB, FJumpSB })
            b->setEnabled(false);
        for (QAction* a : { FNextItem, FJumpItem })
            a->setEnabled(false);
        FPagesMenu->setEnabled(false);
    }
}

// Page 2 of 5 ends the title with "2/5)". A page count of 0 is shown as 1.
void TQELPrintPreview::UpdateCaption()
{
    setWindowTitle(FMember.CaptionPrefix + QString::number(FCurrentPage) + QLatin1Char('/')
        + QString::number(qMax(1, PageCount())) + QLatin1Char(')'));
}

// Returns the bitmap at its full size even when the zoom is reduced; ShownSize tells how large it
// appears.
QImage TQELPrintPreview::ShownPicture() const
{
    return FZoom == 4 ? FPageBitmap : FBoldPageBitmap;
}

// FZoom counts quarters and takes the values 1, 2 and 4. An 800 x 1000 page at zoom 1 is shown as
// 200 x 250.
QSize TQELPrintPreview::ShownSize() const
{
    return QSize(PageWidth * FZoom / 4, PageHeight * FZoom / 4);
}

// Smooth downscaling fades thin strokes, so the reduced sizes start from the thickened bitmap and
// full size uses the plain one. The label is resized by hand, and UpdateScrollBars reads that
// size, so it has to run afterwards.
void TQELPrintPreview::ShowPicture()
{
    const QSize size = ShownSize();
    const QImage& picture = FZoom == 4 ? FPageBitmap : FBoldPageBitmap;
    const QImage scaled
        = FZoom == 4 ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FImage->setPixmap(QPixmap::fromImage(scaled));
    FImage->resize(size);
}

// Draws FCurrentPage into FPageBitmap, which must already have its size. The right margin is
// whitened last so that it covers overlong text from the header, the number and the body.
void TQELPrintPreview::MakePP()
{
    ++FRenderCount;
    FPageBitmap.fill(Qt::white);
    QPainter p(&FPageBitmap);
    const QFont text = BitmapTextFont();
    p.setFont(text);
    p.setPen(TextColor());
    const QString header = PageHeader();
    if (!header.isEmpty()) {
        QFont small = text;
        // The same 8 points are used in ComputePageSize to measure PageSmallHeight; change both
        // together.
        small.setPointSize(8);
        p.setFont(small);
        // With a band of three text lines plus one small line, this puts the header one text line
        // below the top offset: heights 16 and 13 give a band of 61, and (61 - 13) / 3 = 16.
        qel::DrawTextTop(
            p, PageOffsetX + PageLeftMargin, (PageHeaderBand - PageSmallHeight) / 3 + PageOffsetY, header);
        p.setFont(text);
    }
    const QString number = qel::PageNumberText(FCurrentPage, PageCount());
    // The number is right-aligned by its measured width, so the painter must be back on the body
    // font here, not on the small header font.
    qel::DrawTextTop(p, PageWidth - PageOffsetX - PageLeftMargin - p.fontMetrics().horizontalAdvance(number),
        PageOffsetY + PageSmallHeight, number);
    DrawPageBody(p, FCurrentPage, PageOffsetX + PageLeftMargin, PageOffsetY + PageHeaderBand);
    // Text that runs into the right unprintable margin is cut off as the printer cuts it.
    p.fillRect(QRect(PageWidth - PageOffsetX, 0, PageOffsetX + 1, PageHeight), Qt::white);
}

// Thickens the print by one pixel to the right and downwards. ANDing a pixel with a white
// neighbour leaves it unchanged, while a black neighbour turns it black. The neighbours are read
// from the plain bitmap and not from the output, as otherwise one dark pixel would smear across
// the rest of the row. The casts to QRgb rely on the 32-bit format chosen in NewBitmap.
void TQELPrintPreview::MakePPBold()
{
    FBoldPageBitmap = FPageBitmap.copy();
    const int w = FPageBitmap.width();
    const int h = FPageBitmap.height();
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(FBoldPageBitmap.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(FPageBitmap.constScanLine(y));
        for (int x = 1; x < w; ++x)
            out[x] &= src[x - 1];
        if (y > 0) {
            const auto* above = reinterpret_cast<const QRgb*>(FPageBitmap.constScanLine(y - 1));
            for (int x = 0; x < w; ++x)
                out[x] &= above[x];
        }
    }
}

// A scroll bar limits the value to its current range, so an old position can be passed in even if
// the range has shrunk.
void TQELPrintPreview::ScrollTo(int x, int y)
{
    FScrollBox->horizontalScrollBar()->setValue(x);
    FScrollBox->verticalScrollBar()->setValue(y);
}

// Decides which scroll bars to show, then sizes the content and places the image in it. Run it
// after any change to the image or window size.
void TQELPrintPreview::UpdateScrollBars()
{
    const QSize image = FImage->size();
    const int across = FScrollBox->verticalScrollBar()->sizeHint().width();
    const int down = FScrollBox->horizontalScrollBar()->sizeHint().height();
    // The room of a bar that this method forced on earlier is added back, so the calculation
    // starts from the view without bars.
    const QSize bare = FScrollBox->maximumViewportSize()
        + QSize(FScrollBox->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? across : 0,
            FScrollBox->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? down : 0);
    // Each direction is placed in the view that is left once the other direction's bar is shown.
    bool hBar = false;
    bool vBar = false;
    QSize view = bare;
    qel::PreviewPlacement px;
    qel::PreviewPlacement py;
    // A bar takes room from the other direction and may make a second bar necessary. If the image
    // fits across only without a vertical bar, the first pass turns vBar on, the second sees the
    // narrower view and turns hBar on, and the third finds both settled. Within the loop a flag
    // goes on but not off again.
    for (;;) {
        view = QSize(bare.width() - (vBar ? across : 0), bare.height() - (hBar ? down : 0));
        px = qel::PlacePreviewImage(view.width(), image.width());
        py = qel::PlacePreviewImage(view.height(), image.height());
        if ((px.Range > 0) == hBar && (py.Range > 0) == vBar)
            break;
        hBar = hBar || px.Range > 0;
        vBar = vBar || py.Range > 0;
    }
    // Fixed policies are used so that Qt does not reach a different decision from the one the
    // placement was computed for.
    FScrollBox->setHorizontalScrollBarPolicy(hBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FScrollBox->setVerticalScrollBarPolicy(vBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The content is at least as large as the view, which leaves room to position an image smaller
    // than the view.
    FScrollContent->resize(qMax(px.Range, view.width()), qMax(py.Range, view.height()));
    FImage->move(px.Position, py.Position);
}

// Doubles the zoom, 1 to 2 to 4. Reaching 2 can only mean coming from 1, so zoom-out becomes
// available there; reaching 4 ends zooming in.
void TQELPrintPreview::InSBClick()
{
    if (FZoom >= 4)
        return;
    ScrollTo(0, 0);
    FZoom *= 2;
    ShowPicture();
    if (FZoom == 2) {
        FOutSB->setEnabled(true);
        FZoomOutItem->setEnabled(true);
    }
    if (FZoom == 4) {
        FInSB->setEnabled(false);
        FZoomInItem->setEnabled(false);
    }
    UpdateScrollBars();
}

// Halves the zoom, 4 to 2 to 1, with the button states changing in mirror image to InSBClick.
void TQELPrintPreview::OutSBClick()
{
    if (FZoom <= 1)
        return;
    ScrollTo(0, 0);
    FZoom /= 2;
    ShowPicture();
    if (FZoom == 2) {
        FInSB->setEnabled(true);
        FZoomInItem->setEnabled(true);
    }
    if (FZoom == 1) {
        FOutSB->setEnabled(false);
        FZoomOutItem->setEnabled(false);
    }
    UpdateScrollBars();
}

// Sets the window to 15/16 of the screen's width and 7/8 of its height, so 1920 x 1080 gives 1800
// x 945, and centres it. Returns false without moving anything if it already has that size.
bool TQELPrintPreview::FormResized()
{
    const QRect screen = qel::ScreenRectOf(this);
    const int w = screen.width() * 15 / 16;
    const int h = screen.height() * 21 / 24;
    if (width() == w && height() == h)
        return false;
    resize(w, h);
    FormCentre();
    return true;
}

void TQELPrintPreview::FormCentre()
{
    const QRect screen = qel::ScreenRectOf(this);
    // Adding the screen's own origin keeps the window on its screen when that screen does not
    // start at 0, 0.
    move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
}

void TQELPrintPreview::FormResize(int pixelsPerInch)
{
    if (pixelsPerInch != FLastPixelsPerInch && FGlyphsStored)
        UpdatePPGlyphs(pixelsPerInch);
    FLastPixelsPerInch = pixelsPerInch;
}

// Scales from the stored 48 x 24 originals, so repeated resolution changes do not add up blur. A
// factor of 3/2 gives a 72 x 36 glyph and a 36 x 36 icon, since the icon is one half of the glyph.
void TQELPrintPreview::UpdatePPGlyphs(int pixelsPerInch)
{
    const qel::GlyphScaleStep s = qel::PPGlyphScale(pixelsPerInch);
    FGlyphScale = s.Step;
    FGlyphSize = QSize(48 * s.Num / s.Den, 24 * s.Num / s.Den);
    QToolButton* buttons[] = { FInSB, FOutSB, FNextSB, FPrevSB, FJumpSB };
    for (int i = 0; i < 5 && i < FGlyphImages.size(); ++i) {
        const QImage glyph
            = FGlyphImages[i].scaled(FGlyphSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        buttons[i]->setIcon(GlyphIcon(glyph));
        buttons[i]->setIconSize(QSize(FGlyphSize.width() / 2, FGlyphSize.height()));
    }
}

void TQELPrintPreview::UpdateDataFlyHints(bool showHints)
{
    for (QToolButton* b : { FInSB, FOutSB, FNextSB, FPrevSB, FJumpSB })
        b->setToolTip(showHints ? b->property("hint").toString() : QString());
}

// With a single page it returns early and leaves everything disabled as Open set it.
void TQELPrintPreview::SetPagingEnabled()
{
    if (PageCount() <= 1)
        return;
    const bool next = FCurrentPage < PageCount();
    const bool prev = FCurrentPage > 1;
    FNextSB->setEnabled(next);
    FNextItem->setEnabled(next);
    FPrevSB->setEnabled(prev);
    FPrevItem->setEnabled(prev);
}

// Renders the page that FCurrentPage already names; the caller sets it first and restores it if
// this throws. Painting is suspended so that the intermediate scrolling and resizing do not show.
void TQELPrintPreview::ChangePage()
{
    setUpdatesEnabled(false);
    const int sx = FScrollBox->horizontalScrollBar()->value();
    const int sy = FScrollBox->verticalScrollBar()->value();
    ScrollTo(0, 0);
    try {
        FPageBitmap = NewBitmap();
        qel::FailurePoint("preview page");
        MakePP();
        MakePPBold();
        ShowPicture();
        UpdateScrollBars();
        // The old position can be restored only now, once the scroll ranges fit the new picture.
        ScrollTo(sx, sy);
        UpdateCaption();
    } catch (...) {
        // Without this, the window would stop repainting after a failed page.
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
    SetPagingEnabled();
}

void TQELPrintPreview::NextSBClick()
{
    if (FCurrentPage + 1 > PageCount())
        return;
    // A page that fails to show leaves the page on show the current one and the button up.
    auto back = qScopeGuard([this, page = FCurrentPage] {
        FCurrentPage = page;
        FNextSB->setDown(false);
    });
    ++FCurrentPage;
    FNextSB->setDown(true);
    ChangePage();
    // Dismissed only after ChangePage has returned, so the guard takes effect just when an
    // exception leaves the method.
    back.dismiss();
    FNextSB->setDown(false);
}

void TQELPrintPreview::PrevSBClick()
{
    if (FCurrentPage - 1 < 1)
        return;
    // The guard copies the page number when it is created, so it has to come before the decrement.
    // It puts the old number back if ChangePage throws.
    auto back = qScopeGuard([this, page = FCurrentPage] {
        FCurrentPage = page;
        FPrevSB->setDown(false);
    });
    --FCurrentPage;
    FPrevSB->setDown(true);
    ChangePage();
    back.dismiss();
    FPrevSB->setDown(false);
}

void TQELPrintPreview::JumpSBClick()
{
    if (PageCount() <= 1)
        return;
    // The menu item gets here without toggling the button, so the checked state is set explicitly
    // to show it pressed while the dialog is open.
    FJumpSB->setChecked(true);
    // A page that fails to show leaves the page on show the current one and the button up.
    auto back = qScopeGuard([this, page = FCurrentPage] {
        FCurrentPage = page;
        FJumpSB->setChecked(false);
    });
    {
        TQELPPJump jump(this);
        QPalette p = jump.PageSpinEdit()->palette();
        p.setColor(QPalette::Text, palette().color(QPalette::WindowText));
        jump.PageSpinEdit()->setPalette(p);
        // Limits typing to the digits of the last page number: 120 pages allow three.
        jump.PageSpinEdit()->SetMaxLength(int(QString::number(PageCount()).size()));
        jump.PageSpinEdit()->SetMinValue(1);
        jump.PageSpinEdit()->SetMaxValue(PageCount());
        jump.PageSpinEdit()->SetValue(FCurrentPage);
        if (jump.exec() == QDialog::Accepted) {
            // The value is brought into range again here, whichever way the dialog was accepted.
            // Choosing the page already on show renders nothing.
            jump.PageSpinEditExit();
            const int page = qel::ClampPage(jump.PageSpinEdit()->Value(), PageCount());
            if (page != FCurrentPage) {
                FCurrentPage = page;
                ChangePage();
            }
        }
    }
    back.dismiss();
    FJumpSB->setChecked(false);
    // The jump dialog's constructor installs context help for itself, so the preview's topic is
    // installed again once that dialog is gone.
    qel::InstallContextHelp(this, FMember.HelpTopic);
}

// Open ran before the window was shown, when its layout did not yet have its final geometry, so
// the bars and the image position are worked out again here.
void TQELPrintPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FormResized()) {
        ScrollTo(0, 0);
    }
    UpdateScrollBars();
}

// Without Alt this returns false and scrolls nothing, so the key goes on to its usual handling.
// The first distance passed is 94 percent of the visible height, 564 for 600; the other two depend
// on the full-size page and not on the zoom.
bool TQELPrintPreview::FormKeyDown(QKeyEvent* event)
{
    return (event->modifiers() & Qt::AltModifier)
        && qel::ScrollPreviewKey(FScrollBox, event->key(), FScrollBox->viewport()->height() * 94 / 100,
            PageHeight / 30, PageWidth / 18);
}

// One wheel notch is 120 units and moves a tenth of the full page height, 100 pixels for a page of
// 1000. Turning the wheel up gives a positive delta and lowers the scroll value.
bool TQELPrintPreview::FormMouseWheel(QWheelEvent* event)
{
    QScrollBar* v = FScrollBox->verticalScrollBar();
    const int steps = event->angleDelta().y() / 120;
    v->setValue(qBound(0, v->value() - steps * (PageHeight / 10), v->maximum()));
    return true;
}

void TQELPrintPreview::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown(event))
        return;
    QDialog::keyPressEvent(event);
}

void TQELPrintPreview::wheelEvent(QWheelEvent* event)
{
    FormMouseWheel(event);
    event->accept();
}

// The layout, lines and design are held by reference, so the caller must keep them alive and
// unmoved as long as the preview exists. Open can be called here because the members and this
// class's overrides are now in place.
TQELESumPP::TQELESumPP(QWidget* owner, const qel::ESumPrintLayout& layout, const QStringList& lines,
    const qel::ESumDesign& design)
    : TQELPrintPreview(owner, { QStringLiteral(" Estimation summary print preview  (Page "), 440, 444, 446 })
    , FLayout(layout)
    , FLines(lines)
    , FDesign(design)
{
    QELESumPP = this;
    Open();
}

TQELESumPP::~TQELESumPP()
{
    // A preview opened later may have taken over the pointer, and then it must be left alone.
    if (QELESumPP == this)
        QELESumPP = nullptr;
}

QFont TQELESumPP::BitmapTextFont() const
{
    return qel::DeviceFont(FDesign.PrintTextFont(), nullptr);
}

QColor TQELESumPP::TextColor() const
{
    return qel::ESumPrintTextColor(FDesign);
}

// Line numbers start at 1. The first line of either section is a heading and takes the heading
// font. A text of exactly one character gets half the text size, 6 for 12, which makes a lower
// line. A number outside the list is treated as an empty line, because value() returns an empty
// string.
QFont TQELESumPP::LineFont(int k, QString& text) const
{
    text = qel::ESumLineText(FLines.value(k - 1));
    if (k == FLayout.SummaryFirst || k == FLayout.NumericalFirst)
        return qel::DeviceFont(FDesign.PrintHeadFont(), nullptr);
    qel::PrintFont f = FDesign.PrintTextFont();
    if (text.size() == 1)
        f.pointSize = FDesign.PTextSize / 2;
    return qel::DeviceFont(f, nullptr);
}

// Sizes the page so that screen fonts fill it in the proportion the printer fonts fill the paper.
// Width and height are scaled separately, because screen and printer fonts need not differ by the
// same factor in both directions.
void TQELESumPP::ComputePageSize()
{
    QImage probe = NewBitmap();
    const qel::TextPageGeometry& g = FLayout.Geometry;
    const QFontMetrics text(QFont(BitmapTextFont(), &probe), &probe);
    const int refWidth = qMax(1, FLayout.RefWidth);
    // The paper width is scaled by the screen width of 74 letters over RefWidth: 4960 * 592 / 4440
    // + 1 = 662. The 64-bit product avoids overflow.
    PageWidth
        = int(qint64(g.PhysWidth) * text.horizontalAdvance(QString(74, QLatin1Char('A'))) / refWidth) + 1;
    qint64 bitmapSum = 0;
    qint64 printedSum = 0;
    // A result of 0 means there is no page to measure. The sums then stay 0 and the height below
    // follows from the paper's proportions.
    if (const int fullest = qel::FullestPage(FLayout)) {
        const qel::ESumPage& p = FLayout.Pages[fullest - 1];
        for (int k = p.First; k <= p.Last; ++k) {
            QString t;
            bitmapSum += QFontMetrics(QFont(LineFont(k, t), &probe), &probe).height();
            printedSum += FLayout.LineHeight(k);
        }
    }
    // On the fullest page, line heights of 800 on screen against 6000 in print turn a paper height
    // of 7016 into 935.
    PageHeight = printedSum > 0 ? int(qint64(g.PhysHeight) * bitmapSum / printedSum)
                                : int(qint64(g.PhysHeight) * PageWidth / qMax(1, g.PhysWidth));
    PageWidth = qMax(1, PageWidth);
    PageHeight = qMax(1, PageHeight);
    PageOffsetX = int(qint64(g.PhysOffsetX) * PageWidth / qMax(1, g.PhysWidth));
    PageLeftMargin = int(qint64(g.PrintableWidth() * 5 / 100) * PageWidth / qMax(1, g.PhysWidth));
    PageOffsetY = int(qint64(g.PhysOffsetY) * PageHeight / qMax(1, g.PhysHeight));
    QFont small(BitmapTextFont(), &probe);
    small.setPointSize(8);
    PageSmallHeight = QFontMetrics(small, &probe).height();
    // Three body lines plus one small line are reserved above the body; MakePP places the header
    // and the page number inside this band.
    PageHeaderBand = 3 * text.height() + PageSmallHeight;
}

// A page outside the layout draws nothing, which covers page 1 of an empty layout.
void TQELESumPP::DrawPageBody(QPainter& painter, int page, int x, int y)
{
    if (page < 1 || page > FLayout.NumPages())
        return;
    const QFont text = BitmapTextFont();
    const QColor textColor = TextColor();
    const QColor headColor = qel::ESumPrintHeadColor(FDesign);
    const qel::ESumPage& p = FLayout.Pages[page - 1];
    for (int k = p.First; k <= p.Last; ++k) {
        QString t;
        painter.setFont(LineFont(k, t));
        painter.setPen(k == FLayout.SummaryFirst || k == FLayout.NumericalFirst ? headColor : textColor);
        qel::DrawTextTop(painter, x, y, t);
        // The step is the height of the font just used, so headings and half-size lines advance by
        // their own height, as summed in ComputePageSize. It must be read before the text font is
        // set again.
        y += painter.fontMetrics().height();
        painter.setFont(text);
        painter.setPen(textColor);
    }
}

TQELPPJump::TQELPPJump(QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral(" Print Preview"));
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    FPagesLabel = new QLabel(QStringLiteral("&Jump to Page:"), this);
    FPagesLabel->setFont(bold);
    FPagesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette blue = FPagesLabel->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    FPagesLabel->setPalette(blue);
    FPageSpinEdit = new TQELSpinEdit(this);
    FPageSpinEdit->setFont(bold);
    // The buddy makes the label's Alt+J shortcut move the focus to the page field.
    FPagesLabel->setBuddy(FPageSpinEdit);
    FOKButton = new QPushButton(QStringLiteral("&OK"), this);
    FOKButton->setDefault(true);
    FCancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(FPagesLabel);
    row->addWidget(FPageSpinEdit);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOKButton);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons);
    qel::SetHelpContext(FPageSpinEdit, 3010);
    qel::SetHelpContext(FOKButton, 3000);
    qel::SetHelpContext(FCancelButton, 3002);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    FPageSpinEdit->installEventFilter(this);
    qel::InstallContextHelp(this, 0);
    FPageSpinEdit->setFocus();
}

// Brings the value into the range: with limits 1 and 5, an entry of 0 becomes 1 and 9 becomes 5.
void TQELPPJump::PageSpinEditExit()
{
    const int v = FPageSpinEdit->Value();
    if (v <= FPageSpinEdit->MinValue())
        FPageSpinEdit->SetValue(FPageSpinEdit->MinValue());
    else if (v > FPageSpinEdit->MaxValue())
        FPageSpinEdit->SetValue(FPageSpinEdit->MaxValue());
}

// Watches the page field's keys before the field sees them. Returning true consumes the key, so
// neither the field nor the dialog acts on it a second time.
bool TQELPPJump::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FPageSpinEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Page numbers are whole and positive, so signs and the decimal point are refused with a
        // beep.
        if (text == QStringLiteral("+") || text == QStringLiteral("-") || text == QStringLiteral(".")) {
            qel::Beep();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || (key->key() == Qt::Key_O && (key->modifiers() & Qt::AltModifier))) {
            // The value is limited before OK is clicked, because the click closes the dialog and
            // the caller then reads the field.
            PageSpinEditExit();
            FOKButton->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            FCancelButton->click();
            return true;
        }
    }
    // Leaving the field also limits the value, but the event is passed on so that the field still
    // handles its loss of focus.
    if (watched == FPageSpinEdit && event->type() == QEvent::FocusOut)
        PageSpinEditExit();
    return QDialog::eventFilter(watched, event);
}
