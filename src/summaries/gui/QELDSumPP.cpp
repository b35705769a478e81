/*
 * Previews the printed data summary and notes on screen, using the page plans and measurements
 * made for the printer. ComputePageSize sets a text width and the line heights of one page on a
 * bitmap against their printed values, and ApplyScale derives the bitmap page, margins and bands
 * from these ratios. DrawPageBody then draws the lines the plan gives to a page, and PageTexts
 * returns that page's texts. While a preview is open, a global pointer refers to it.
 */
#include "summaries/gui/QELDSumPP.h"

#include "numeric/gui/FontsGui.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QPainter>
#include <QPointer>

QPointer<TQELDSumPP> QELDSumPP;
QPointer<TQELNotesPP> QELNotesPP;

namespace {

// Sizes of a preview page from a printed page: a horizontal reference text and the heights of
// the fullest page on the bitmap against their printed heights.
struct PageScale {
    qint64 bitmapWidth = 1, printedWidth = 1, bitmapHeight = 0, printedHeight = 0;
};

// Width and height are scaled separately, as screen fonts need not keep the printer's proportions.
// Products use 64 bits because two device sizes multiplied can exceed an int.
void ApplyScale(const PageScale& s, const qel::TextPageGeometry& g, const QFont& text, const QImage& probe,
    int& pageWidth, int& pageHeight, int& offsetX, int& leftMargin, int& offsetY, int& smallHeight,
    int& headerBand)
{
    // With a physical width of 4960 and a reference text of 576 on the bitmap and 3600 printed,
    // this gives 793 + 1 = 794.
    pageWidth = int(qint64(g.PhysWidth) * s.bitmapWidth / std::max<qint64>(1, s.printedWidth)) + 1;
    // Without measured lines the height follows from the paper's own proportions.
    pageHeight = s.printedHeight > 0 ? int(qint64(g.PhysHeight) * s.bitmapHeight / s.printedHeight)
                                     : int(qint64(g.PhysHeight) * pageWidth / std::max(1, g.PhysWidth));
    // Offsets and margin below are scaled with these final sizes, so the clamps come first.
    pageWidth = std::max(1, pageWidth);
    pageHeight = std::max(1, pageHeight);
    offsetX = int(qint64(g.PhysOffsetX) * pageWidth / std::max(1, g.PhysWidth));
    // Five percent of the printable width: 4800 gives 240 printer units, which become 38 on a page
    // of 794 for a paper width of 4960.
    leftMargin = int(qint64(g.PrintableWidth() * 5 / 100) * pageWidth / std::max(1, g.PhysWidth));
    offsetY = int(qint64(g.PhysOffsetY) * pageHeight / std::max(1, g.PhysHeight));
    QFont small(text, &probe);
    small.setPointSize(8);
    smallHeight = QFontMetrics(small, &probe).height();
    // Room for three text lines and one small line, measured on the bitmap and not scaled from the
    // printer.
    headerBand = 3 * QFontMetrics(QFont(text, &probe), &probe).height() + smallHeight;
}

int Height(const QFont& f, const QImage& probe)
{
    // Binding the font to the probe makes its point size resolve at the bitmap's resolution, not
    // the screen's.
    return QFontMetrics(QFont(f, &probe), &probe).height();
}

} // namespace

namespace qel {

// Header pages come first, continuation pages are numbered after them, and a page outside both
// ranges gives an empty list. Drawing and PageTexts both use this list, so they agree on the lines
// of a page.
QList<int> NotesPageLines(const NotesPrintPlan& plan, int page)
{
    QList<int> lines;
    if (page >= 1 && page <= plan.HeaderPages) {
        for (int i = plan.Start(page); i <= plan.End(page); ++i)
            lines << i;
    } else if (const int q = page - plan.HeaderPages; q >= 1 && q <= plan.ExtraPages) {
        for (int i = plan.ExtraFirst(q); i <= plan.ExtraLast(q); ++i)
            lines << i;
    }
    return lines;
}

} // namespace qel

TQELDSumPP::TQELDSumPP(QWidget* owner, const qel::DSumPagePlan& plan, const qel::DSumPrintMetrics& metrics,
    const qel::DetailSumList& list, const QStringList& lines, const qel::SummaryDesignScheme& design,
    const QString& pageHeader)
    : TQELPrintPreview(owner, { QStringLiteral(" Data summary print preview  (Page "), 890, 892, 894 })
    , FPlan(plan)
    , FMetrics(metrics)
    , FList(list)
    , FLines(lines)
    , FDesign(design)
    , FPageHeader(pageHeader)
{
    QELDSumPP = this;
    // Opened here and not from the base constructor, so that the members are set and virtual calls
    // reach this class.
    Open();
}

TQELDSumPP::~TQELDSumPP()
{
    // The pointer is cleared only if it still refers to this window, so closing an older preview
    // does not unregister a newer one.
    if (QELDSumPP == this)
        QELDSumPP = nullptr;
}

QFont TQELDSumPP::BitmapTextFont() const
{
    return qel::DeviceFont({ FDesign.TextFont, FDesign.PTextSize, FDesign.TextStyle }, nullptr);
}

QColor TQELDSumPP::TextColor() const
{
    return FDesign.BlackText ? QColor(Qt::black) : qel::ToQColor(FDesign.TextColor);
}

// Scales by the header page with the most lines, since rounding of single line heights matters
// less over a long sum.
void TQELDSumPP::ComputePageSize()
{
    const QImage probe = NewBitmap();
    const qel::DSumPrintFonts f = qel::MakeDSumPrintFonts(FDesign, nullptr);
    PageScale s;
    s.bitmapWidth
        = QFontMetrics(QFont(f.Text, &probe), &probe).horizontalAdvance(QString(72, QLatin1Char('A')));
    // The ratio holds only if this is the printed width of the same reference text.
    s.printedWidth = FMetrics.PrintLineWidth;
    // Starting at -1 lets a page of one line qualify, while a page with an end of 0 does not. If
    // none qualifies, fullest stays 0, no heights are summed and ApplyScale uses the paper's
    // proportions.
    int fullest = 0, most = -1;
    for (int p = 1; p <= FPlan.HeaderPages; ++p)
        if (FPlan.End(p) - FPlan.Start(p) > most) {
            most = FPlan.End(p) - FPlan.Start(p);
            fullest = p;
        }
    for (int i = FPlan.Start(fullest); fullest > 0 && i <= FPlan.End(fullest); ++i) {
        // Lines after the header are set lines and have no style entry to look up. Both sums take
        // the same style for a line, so they cover the same content.
        const int style = i <= FList.HeaderLines ? FList.StyleOf(i) : qel::StyleText;
        s.bitmapHeight += Height(style == qel::StyleTitle ? f.Head
                : style == qel::StyleHalf                 ? f.Half
                                                          : f.Text,
            probe);
        s.printedHeight += style == qel::StyleTitle ? FMetrics.PTitleHeight
            : style == qel::StyleHalf               ? FMetrics.PHalfLineHeight
                                                    : FMetrics.PLineHeight;
    }
    ApplyScale(s, FMetrics.Geometry, f.Text, probe, PageWidth, PageHeight, PageOffsetX, PageLeftMargin,
        PageOffsetY, PageSmallHeight, PageHeaderBand);
}

void TQELDSumPP::DrawPageBody(QPainter& painter, int page, int x, int y)
{
    const qel::DSumPrintFonts f = qel::MakeDSumPrintFonts(FDesign, painter.device());
    const QFontMetrics text(f.Text, painter.device());
    const QFontMetrics head(f.Head, painter.device());
    const QFontMetrics half(f.Half, painter.device());
    // The last three arguments are plain integers in the order title, text, half line; a swap
    // would compile without complaint.
    qel::DrawDSumPageBody(
        painter, FLines, FList, FPlan, f, page, x, y, head.height(), text.height(), half.height());
}

QStringList TQELDSumPP::PageTexts(int page) const
{
    QStringList texts;
    if (page >= 1 && page <= FPlan.HeaderPages) {
        // Line numbers start at 1, so element 0 of FLines is never read here. The size check stops
        // a plan that reaches past the list.
        for (int i = FPlan.Start(page); i <= FPlan.End(page) && i < FLines.size(); ++i)
            texts << FLines.at(i);
    } else if (const int q = page - FPlan.HeaderPages; q >= 1 && q <= FPlan.ExtraPages) {
        // Continuation pages repeat the column heading, for which DSumPages has already taken room
        // out of SetsPerPage.
        texts << FList.ColumnHeading;
        for (int i = FPlan.ExtraFirst(q); i <= FPlan.ExtraLast(q, FList.LastSetLine()) && i < FLines.size();
             ++i)
            texts << FLines.at(i);
    }
    return texts;
}

TQELNotesPP::TQELNotesPP(QWidget* owner, const NotesPrintLayout& layout, const qel::NotesFontScheme& scheme)
    : TQELPrintPreview(owner, { QStringLiteral(" Notes print preview  (Page "), 744, 746, 748 })
    , FLayout(layout)
    , FScheme(scheme)
{
    // Registered before Open, so the pointer is already valid while the preview runs.
    QELNotesPP = this;
    Open();
}

TQELNotesPP::~TQELNotesPP()
{
    if (QELNotesPP == this)
        QELNotesPP = nullptr;
}

QFont TQELNotesPP::BitmapTextFont() const
{
    return qel::DeviceFont(
        { FScheme.NotesTextFont, FScheme.NotesPTextSize, FScheme.NotesTextStyle }, nullptr);
}

QColor TQELNotesPP::TextColor() const
{
    return FScheme.NotesBlackText ? QColor(Qt::black) : qel::ToQColor(FScheme.NotesTextColor);
}

void TQELNotesPP::ComputePageSize()
{
    const QImage probe = NewBitmap();
    const QFont text = BitmapTextFont();
    const QFont head
        = qel::DeviceFont({ FScheme.NotesHeadFont, FScheme.NotesPHeadSize, FScheme.NotesHeadStyle }, nullptr);
    PageScale s;
    s.bitmapWidth
        = std::max(1, QFontMetrics(QFont(text, &probe), &probe).horizontalAdvance(FLayout.PrintReference));
    s.printedWidth = FLayout.PrintRefWidth;
    for (int i = FLayout.Plan.Start(1); i <= FLayout.Plan.End(1); ++i) {
        s.bitmapHeight += Height(i == 1 ? head : text, probe);
        s.printedHeight += i == 1 ? FLayout.PTitleHeight : FLayout.PLineHeight;
    }
    ApplyScale(s, FLayout.Geometry, text, probe, PageWidth, PageHeight, PageOffsetX, PageLeftMargin,
        PageOffsetY, PageSmallHeight, PageHeaderBand);
}

void TQELNotesPP::DrawPageBody(QPainter& painter, int page, int x, int y)
{
    const QFont text(BitmapTextFont(), painter.device());
    const QFont head(
        qel::DeviceFont({ FScheme.NotesHeadFont, FScheme.NotesPHeadSize, FScheme.NotesHeadStyle }, nullptr),
        painter.device());
    const QColor headColor
        = FScheme.NotesBlackText ? QColor(Qt::black) : qel::ToQColor(FScheme.NotesHeadColor);
    for (int i : qel::NotesPageLines(FLayout.Plan, page)) {
        const bool title = i == 1 && page <= FLayout.Plan.HeaderPages;
        painter.setFont(title ? head : text);
        painter.setPen(title ? headColor : TextColor());
        qel::DrawTextTop(painter, x, y, FLayout.Lines.value(i));
        // The step is the font's height on the device being painted, not the printed height in
        // FLayout, because this page is drawn at bitmap scale.
        y += QFontMetrics(title ? head : text, painter.device()).height();
    }
}

QStringList TQELNotesPP::PageTexts(int page) const
{
    QStringList texts;
    // A number outside Lines yields an empty text, so the result keeps one entry for each planned
    // line.
    for (int i : qel::NotesPageLines(FLayout.Plan, page))
        texts << FLayout.Lines.value(i);
    return texts;
}
