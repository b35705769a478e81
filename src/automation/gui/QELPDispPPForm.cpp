/*
 * Draws a one-page screen picture of the printed segments. TQELProtDisplay::PPButtonClick measures
 * the printer into the PP globals before it opens this window; ComputePageSize turns them into
 * FGeometry, and MakePP places the heading and the lines of ProtSummaryLines by it.
 */
#include "automation/gui/QELPDispPPForm.h"

#include "automation/gui/QELProtDisplayForm.h"
#include "numeric/gui/FontsGui.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

QPointer<TQELPDispPP> QELPDispPP;

TQELPDispPP::TQELPDispPP(QWidget* owner, const QString& protocolName, std::function<QString()> timeStamp)
    : TQELPrintPreview(owner, { QStringLiteral(" Segments print preview  (Page "), 3494, 3496, 3494 })
    , FProtocolName(protocolName)
    , FTimeStamp(std::move(timeStamp))
{
    QELPDispPP = this;
    // Called in this constructor's body, so virtual calls made under it reach the overrides of
    // this class and the heading's members are already set.
    Open();
    if (const auto& hints = qel::SummaryHooks().ShowHints)
        UpdateDataFlyHints(hints(QLatin1Char('D')));
}

TQELPDispPP::~TQELPDispPP()
{
    // Leaves the pointer alone if it has since been given to another preview.
    if (QELPDispPP == this)
        QELPDispPP = nullptr;
}

QFont TQELPDispPP::BitmapTextFont() const
{
    return qel::DeviceFont(
        { ProtDisplayParams.FontName, ProtDisplayParams.PTextSize, ProtDisplayParams.TextStyle }, nullptr);
}

QColor TQELPDispPP::TextColor() const
{
    return ProtDisplayParams.PrintBW ? QColor(Qt::black) : qel::ToQColor(ProtDisplayParams.TextColor);
}

void TQELPDispPP::ComputePageSize()
{
    const QFontMetrics m(BitmapTextFont());
    qel::PDispPrinterMetrics pm { PPLineWid, PPLineHgt, PPHeadHgt, PPPhysWid, PPPhysHgt, PPOffsetX,
        PPOffsetY };
    // The width of 72 letters A is measured here in the preview font and in PPLineWid in the
    // printer font, which relates the two scales: 4320 printer units against 576 pixels is 7.5 to
    // 1. The count must stay the same in both places.
    FGeometry = qel::PDispPageFor(pm, m.horizontalAdvance(QString(72, QLatin1Char('A'))), m.height());
    PageWidth = std::max(1, FGeometry.SizeX);
    PageHeight = std::max(1, FGeometry.SizeY);
}

void TQELPDispPP::MakePP()
{
    QImage& page = PageBitmapRef();
    page.fill(Qt::white);
    QPainter p(&page);
    const QFont text = BitmapTextFont();
    QFont small = text;
    small.setPointSize(8);
    p.setPen(TextColor());
    p.setFont(small);
    // Calling an empty std::function would throw, so without a time source the heading gets an
    // empty stamp.
    qel::DrawTextTop(p, FGeometry.HIndent, FGeometry.TOffset,
        qel::ProtSegmentsHeading(FProtocolName, FTimeStamp ? FTimeStamp() : QString()));
    p.setFont(text);
    int y = FGeometry.TextOffset;
    for (const QString& line : ProtSummaryLines) {
        qel::DrawTextTop(p, FGeometry.HIndent, y, line);
        y += p.fontMetrics().height();
    }
    // Text beyond the printable width is cut off as the printer cuts it.
    p.fillRect(QRect(PageWidth - FGeometry.HMarg, 0, FGeometry.HMarg + 1, PageHeight), Qt::white);
}

void TQELPDispPP::UpdateSummary()
{
    // The lines are made again before the redraw because MakePP only reads the shared list.
    MakeProtocolSegments(CurrentDataProtocol, ProtSummaryLines);
    ChangePage();
}
