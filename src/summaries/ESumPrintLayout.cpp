/*
 * Splits a list of digit-prefixed lines into a summary and a numerical section, measures the lines
 * in the print fonts and breaks the sections into pages. The steps share one ESumPrintLayout and
 * build on each other: ClassifyESumLines sets NumLines and the section ranges, MeasureESumLines
 * then fills LineHeights and the header band, and after that GetPages or GetContinuousPages can
 * compare running heights with the page height. Both planners discard the previous plan and leave
 * the breaking to LayOutSection.
 */
#include "summaries/ESumPrintLayout.h"

namespace qel {

bool IsESumTrailerEnd(const QString& line)
{
    return line.size() == 70 && line.count(QLatin1Char('#')) == 70;
}

int ESumNumLines(const QStringList& lines)
{
    // A list of 340 lines with the trailer counts as 240; one shorter than 100 lines counts as 0.
    if (!lines.isEmpty() && IsESumTrailerEnd(lines.last()))
        return qMax(0, int(lines.size()) - 100);
    return lines.size();
}

int ESumLineDigit(const QString& line)
{
    if (line.isEmpty() || !line.at(0).isDigit())
        return -1;
    return line.at(0).digitValue();
}

QString ESumLineText(const QString& line)
{
    return line.mid(1);
}

void ClassifyESumLines(ESumPrintLayout& layout, const QStringList& lines)
{
    layout.NumLines = ESumNumLines(lines);
    int count[3] = { 0, 0, 0 };
    for (int k = 0; k < layout.NumLines; ++k) {
        const int d = ESumLineDigit(lines.at(k));
        if (d >= 0 && d <= 2)
            ++count[d];
    }
    // The ranges come from counts alone, so they fit the list only when its lines run in the order
    // 0, 1, 2. With 1, 40 and 30 such lines the summary is 2..41 and the numerical section 42..71.
    // A section without lines gets First = Last + 1, which the page planners test for.
    layout.SummaryFirst = count[0] + 1;
    layout.SummaryLast = count[0] + count[1];
    layout.NumericalFirst = count[0] + count[1] + 1;
    layout.NumericalLast = count[0] + count[1] + count[2];
}

void MeasureESumLines(ESumPrintLayout& layout, const QStringList& lines, const PrintTextMetrics& metrics,
    const ESumDesign& design)
{
    const PrintFont text = design.PrintTextFont();
    const PrintFont head = design.PrintHeadFont();
    PrintFont half = text;
    half.pointSize = design.PTextSize / 2;
    // NumLines may stem from another list, so the shorter count bounds the access to lines.
    const int n = qMin(layout.NumLines, int(lines.size()));
    layout.LineHeights.fill(0, n);
    for (int k = 0; k < n; ++k) {
        const QString t = ESumLineText(lines.at(k));
        if (t.startsWith(QStringLiteral("Variance Function Estimation:")))
            layout.LineHeights[k] = metrics.TextHeight(head, t);
        else if (t.size() == 1)
            layout.LineHeights[k] = metrics.TextHeight(half, QStringLiteral(" "));
        else
            layout.LineHeights[k] = metrics.TextHeight(text, t);
    }
    layout.RefWidth = metrics.TextWidth(text, QString(74, QLatin1Char('A')));
    // BodyHeight and ContinuousGap depend on the band set here, so page planning has to come after
    // it.
    MeasureHeaderBand(layout.Geometry, metrics, text);
}

namespace {

// Lays lines first .. last out, onto a new page when openNewPage (the caller sets total) or else
// after the lines of the open page; a page is full when limit(page index) < total + h.
template <typename Limit>
void LayOutSection(ESumPrintLayout& layout, int first, int last, int& total, bool openNewPage, Limit limit)
{
    // Last = First - 1 marks a page without lines; the loop moves Last on as lines are placed.
    if (openNewPage || layout.Pages.isEmpty())
        layout.Pages.append({ first, first - 1 });
    for (int k = first; k <= last; ++k) {
        const int h = layout.LineHeight(k);
        // A page always takes at least one line, so a line taller than the page cannot stall.
        if (limit(layout.Pages.size() - 1) < total + h && k > layout.Pages.last().First) {
            layout.Pages.last().Last = k - 1;
            layout.Pages.append({ k, k - 1 });
            total = 0;
        }
        layout.Pages.last().Last = k;
        total += h;
    }
}

} // namespace

void GetPages(ESumPrintLayout& layout, bool includeSummary, bool includeNumerical)
{
    layout.Pages.clear();
    const int u = layout.Geometry.BodyHeight();
    const auto limit = [u](int) { return u; };
    int total = 0;
    if (includeSummary && layout.SummaryFirst <= layout.SummaryLast)
        LayOutSection(layout, layout.SummaryFirst, layout.SummaryLast, total = 0, true, limit);
    if (includeNumerical && layout.NumericalFirst <= layout.NumericalLast)
        LayOutSection(layout, layout.NumericalFirst, layout.NumericalLast, total = 0, true, limit);
}

void GetContinuousPages(ESumPrintLayout& layout, bool includeSummary, bool includeNumerical)
{
    layout.Pages.clear();
    const int u = layout.Geometry.BodyHeight();
    const int full = layout.Geometry.FullHeight();
    // Only the first page gives up height to the header band.
    const auto limit = [u, full](int pageIndex) { return pageIndex == 0 ? u : full; };
    int total = 0;
    const bool summary = includeSummary && layout.SummaryFirst <= layout.SummaryLast;
    if (summary)
        LayOutSection(layout, layout.SummaryFirst, layout.SummaryLast, total, true, limit);
    if (!includeNumerical || layout.NumericalFirst > layout.NumericalLast)
        return;
    if (!summary) {
        LayOutSection(layout, layout.NumericalFirst, layout.NumericalLast, total = 0, true, limit);
        return;
    }
    // total still holds the height used on the last summary page, so the gap is tested against
    // what is left there.
    const int gap = ContinuousGap(layout);
    const bool newPage = limit(layout.Pages.size() - 1) < total + gap;
    if (newPage)
        total = 0;
    // The gap also counts at the top of a new page opened here. If the gap fits but the first
    // numerical line does not, LayOutSection breaks the page itself and resets total, gap
    // included.
    total += gap;
    LayOutSection(layout, layout.NumericalFirst, layout.NumericalLast, total, newPage, limit);
}

} // namespace qel
