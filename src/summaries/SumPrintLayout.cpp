/*
 * Decides how the style-coded lines of an analysis summary are rendered, measures them for
 * printing and divides them into pages. MeasureSumLines picks a kind for each line, turns it into
 * a font and stores the heights and header band in a TSumPrintLayout. GetSumPages or
 * GetSumContinuousPages must run after it, as both read those values through Paginate. Screen
 * output has its own classification, which can skip lines.
 */
#include "summaries/SumPrintLayout.h"

namespace qel {

SumKind RegressionSumKind()
{
    // The values follow the field order of SumKind; the last one, 8, is the kind PrintJobCaption
    // knows as the regression summary. The help numbers keep their defaults.
    return { QStringLiteral("Regression Analysis Summary"), QStringLiteral(" Regression analysis summary"),
        QStringLiteral("QEL Regression Summary"), QStringLiteral(" Regression summary print preview  (Page "),
        8 };
}

SumKind BlandAltmanSumKind()
{
    SumKind k { QStringLiteral("Bland-Altman Analysis Summary"),
        QStringLiteral("Bland-Altman analysis summary"), QStringLiteral("QEL Bland-Altman Summary"),
        QStringLiteral(" Bland-Altman summary print preview  (Page "), 20 };
    k.WindowHelp = 4940;
    k.EditHelp = 4942;
    k.PreviewHelp = 4950;
    k.DesignHelp = 4944;
    k.ShowAllOffered = false;
    return k;
}

SumLineKind ScreenSumLineKind(int index, const QString& line)
{
    // Skipping is tested before the index, so an empty or "0" line at index 1 is not shown as a
    // heading either.
    const int d = ESumLineDigit(line);
    if (d == 0 || line.isEmpty())
        return SumLineKind::Skip;
    if (index == 1)
        return SumLineKind::Heading;
    if (IsHalfLine(line))
        return SumLineKind::Spacer;
    return d == 2 ? SumLineKind::Bold : SumLineKind::Normal;
}

SumLineKind PrintSumLineKind(int lineNumber, const QString& line, const QString& title)
{
    const QString text = ESumLineText(line);
    // Every string starts with an empty one, so without the isEmpty test an empty title would make
    // each line a heading.
    if (lineNumber == 2 || (!title.isEmpty() && text.startsWith(title)))
        return SumLineKind::Heading;
    if (text.size() == 1)
        return SumLineKind::Spacer;
    return ESumLineDigit(line) == 2 ? SumLineKind::Bold : SumLineKind::Normal;
}

PrintFont SumTextFont(const SummaryDesignScheme& s)
{
    return { s.TextFont, s.PTextSize, s.TextStyle };
}

PrintFont SumHeadFont(const SummaryDesignScheme& s)
{
    return { s.HeadFont, s.PHeadSize, s.HeadStyle };
}

PrintFont SumBoldFont(const SummaryDesignScheme& s)
{
    PrintFont f = SumTextFont(s);
    // Bold is added to the scheme's own styles, so italic, for example, is kept.
    f.style |= fsBold;
    return f;
}

PrintFont SumSpacerFont(const SummaryDesignScheme& s)
{
    PrintFont f = SumTextFont(s);
    // Whole points only: a text size of 9 gives a spacer of 4.
    f.pointSize = s.PTextSize / 2;
    return f;
}

PrintFont SumLineFont(const SummaryDesignScheme& s, SumLineKind kind)
{
    switch (kind) {
    case SumLineKind::Heading:
        return SumHeadFont(s);
    case SumLineKind::Spacer:
        return SumSpacerFont(s);
    case SumLineKind::Bold:
        return SumBoldFont(s);
    default:
        return SumTextFont(s);
    }
}

void MeasureSumLines(TSumPrintLayout& layout, const QStringList& lines, const PrintTextMetrics& metrics,
    const SummaryDesignScheme& scheme, const QString& title)
{
    layout.LineHeights.fill(0, lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const SumLineKind kind = PrintSumLineKind(i + 1, lines.at(i), title);
        const QString text = kind == SumLineKind::Spacer ? QStringLiteral(" ") : ESumLineText(lines.at(i));
        layout.LineHeights[i] = metrics.TextHeight(SumLineFont(scheme, kind), text);
    }
    layout.Width72 = metrics.TextWidth(SumTextFont(scheme), QString(72, QLatin1Char('A')));
    MeasureHeaderBand(layout.Geometry, metrics, SumTextFont(scheme));
}

namespace {

void Paginate(TSumPrintLayout& layout, bool continuous)
{
    layout.PageLines.clear();
    const int n = layout.LineHeights.size();
    const int first = layout.Geometry.BodyHeight();
    const int later = continuous ? layout.Geometry.FullHeight() : first;
    ESumPage page { 2, qMax(1, n) };
    int s = 0;
    for (int L = 2; L <= n; ++L) {
        const int h = layout.LineHeights.at(L - 1);
        const int usable = layout.PageLines.isEmpty() ? first : later;
        // A line taller than a whole page stays on the page it starts.
        if (s + h > usable && L > page.First) {
            page.Last = L - 1;
            layout.PageLines.append(page);
            page.First = L;
            s = 0;
        }
        s += h;
    }
    // The open page is always appended, so a plan has at least one page. For a list of one line or
    // none it is 2..1, a page without lines.
    page.Last = qMax(page.First - 1, n);
    layout.PageLines.append(page);
}

} // namespace

void GetSumPages(TSumPrintLayout& layout)
{
    Paginate(layout, false);
}

void GetSumContinuousPages(TSumPrintLayout& layout)
{
    Paginate(layout, true);
}

QString SumPrintedInfo(const QStringList& lines, const QString& timeStamp)
{
    const QString file = lines.isEmpty() ? QString() : ESumLineText(lines.first());
    return file + QStringLiteral("; Summary printed at ") + timeStamp + QLatin1Char('.');
}

int SumContinuousTop(const TSumPrintLayout& layout, int page)
{
    // Pages after the first have no reserve because Paginate gives them the full printable height
    // in continuous mode.
    return page == 1 && !layout.PrintedInfo.isEmpty() ? layout.TopReserve() : 0;
}

SumWindowSize SumWindowExtent(
    int summaryWidth, int designFormWidth, int designEditWidth, int screenWidth, int screenHeight)
{
    SumWindowSize s;
    const int target = summaryWidth * 31 / 30;
    s.Width = designFormWidth;
    // The difference between form and edit width is kept as the frame around the text. A summary
    // of 900 gives a target of 930; with a form of 640 and an edit of 600 the width becomes 970,
    // limited to 1872 on a screen of 1920. The limit applies only when the form grows.
    if (target > designEditWidth)
        s.Width = qMin(target + designFormWidth - designEditWidth, screenWidth * 624 / 640);
    s.Height = screenHeight * 86 / 100;
    return s;
}

} // namespace qel
