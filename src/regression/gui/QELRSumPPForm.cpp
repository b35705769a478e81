/*
 * Previews a summary's printed pages on screen. ComputePageSize turns the printer geometry into
 * bitmap pixels by comparing screen font metrics with printed sizes, and DrawPageBody writes one
 * page's lines in matching fonts. Layout, lines and scheme are held by reference, so the caller's
 * objects must outlive the preview.
 */
#include "regression/gui/QELRSumPPForm.h"

#include "numeric/gui/FontsGui.h"
#include "summaries/gui/QELPrinting.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPointer>

QPointer<TQELRSumPP> QELRSumPP;
QPointer<TQELRSumPP> QELBASumPP;

namespace qel {

int FullestSumPage(const TSumPrintLayout& layout)
{
    int best = 0;
    int most = -1;
    for (int p = 0; p < layout.NumPages(); ++p) {
        // This is one less than the line count, so starting at -1 lets a one-line page count. The
        // strict comparison keeps the first of equals: pages 1-40, 41-80 and 81-90 give 39, 39 and
        // 9, hence page 1.
        const int n = layout.PageLines[p].Last - layout.PageLines[p].First;
        if (n > most) {
            most = n;
            best = p + 1;
        }
    }
    return best;
}

} // namespace qel

TQELRSumPP::TQELRSumPP(QWidget* owner, const qel::SumKind& kind, const qel::TSumPrintLayout& layout,
    const QStringList& lines, const qel::SummaryDesignScheme& scheme)
    : TQELPrintPreview(owner, { kind.PreviewCaption, kind.PreviewHelp, 1044, 1046 })
    , FKind(kind)
    , FLayout(layout)
    , FLines(lines)
    , FScheme(scheme)
{
    Instance() = this;
    Open();
}

TQELRSumPP::~TQELRSumPP()
{
    // A later preview of the same kind may have taken the pointer, which is then left alone.
    if (Instance() == this)
        Instance() = nullptr;
}

QPointer<TQELRSumPP>& TQELRSumPP::Instance() const
{
    return FKind.ShowAllOffered ? QELRSumPP : QELBASumPP;
}

QFont TQELRSumPP::BitmapTextFont() const
{
    return qel::DeviceFont(qel::SumTextFont(FScheme), nullptr);
}

QColor TQELRSumPP::TextColor() const
{
    return FScheme.BlackText ? QColor(Qt::black) : qel::ToQColor(FScheme.TextColor);
}

QFont TQELRSumPP::LineFont(int lineNumber) const
{
    // Line numbers count from 1; value() gives an empty text for a number past the list.
    const qel::SumLineKind kind
        = qel::PrintSumLineKind(lineNumber, FLines.value(lineNumber - 1), FKind.Title);
    return qel::DeviceFont(qel::SumLineFont(FScheme, kind), nullptr);
}

void TQELRSumPP::ComputePageSize()
{
    QImage probe = NewBitmap();
    const qel::TextPageGeometry& g = FLayout.Geometry;
    const QFontMetrics text(QFont(BitmapTextFont(), &probe), &probe);
    // Gives 72 letters the same share of the page as on paper: 5000 * 504 / 3600 + 1 = 701. The
    // qint64 product avoids an int overflow.
    PageWidth = int(qint64(g.PhysWidth) * text.horizontalAdvance(QString(72, QLatin1Char('A')))
                    / qMax(1, FLayout.Width72))
        + 1;
    qint64 bitmapSum = 0;
    qint64 printedSum = 0;
    if (const int fullest = qel::FullestSumPage(FLayout)) {
        const qel::ESumPage& p = FLayout.PageLines[fullest - 1];
        for (int L = p.First; L <= p.Last; ++L) {
            bitmapSum += QFontMetrics(QFont(LineFont(L), &probe), &probe).height();
            printedSum += FLayout.LineHeight(L);
        }
    }
    // Scales by screen against printed line heights on the fullest page: 7000 * 600 / 4000 = 1050.
    // Without printed lines the width's scale is used.
    PageHeight = printedSum > 0 ? int(qint64(g.PhysHeight) * bitmapSum / printedSum)
                                : int(qint64(g.PhysHeight) * PageWidth / qMax(1, g.PhysWidth));
    PageWidth = qMax(1, PageWidth);
    PageHeight = qMax(1, PageHeight);
    PageOffsetX = int(qint64(g.PhysOffsetX) * PageWidth / qMax(1, g.PhysWidth));
    PageOffsetY = int(qint64(g.PhysOffsetY) * PageHeight / qMax(1, g.PhysHeight));
    PageLeftMargin = int(qint64(g.PrintableWidth() * 5 / 100) * PageWidth / qMax(1, g.PhysWidth));
    QFont small(BitmapTextFont(), &probe);
    small.setPointSize(8);
    PageSmallHeight = QFontMetrics(small, &probe).height();
    PageHeaderBand = 3 * text.height() + PageSmallHeight;
}

void TQELRSumPP::DrawPageBody(QPainter& painter, int page, int x, int y)
{
    if (page < 1 || page > FLayout.NumPages())
        return;
    const QFont text = BitmapTextFont();
    const QColor textColor = TextColor();
    const QColor headColor = FScheme.BlackText ? QColor(Qt::black) : qel::ToQColor(FScheme.HeadColor);
    const qel::ESumPage& p = FLayout.PageLines[page - 1];
    // The list may be shorter than the layout expects, so its size ends the loop too.
    for (int L = p.First; L <= p.Last && L <= FLines.size(); ++L) {
        const bool heading
            = qel::PrintSumLineKind(L, FLines.at(L - 1), FKind.Title) == qel::SumLineKind::Heading;
        painter.setFont(LineFont(L));
        painter.setPen(heading ? headColor : textColor);
        qel::DrawTextTop(painter, x, y, qel::ESumLineText(FLines.at(L - 1)));
        // Read while the line's own font is still set, since heading and text heights can differ.
        y += painter.fontMetrics().height();
        painter.setFont(text);
        painter.setPen(textColor);
    }
}
