/*
 * Works out from heights and line counts which lines fall on which printed page, and prepares some
 * texts for the printouts. DSumPages and NotesPages pass their fixed opening lines through a
 * HeaderPageFiller, use up the rest of its last page and count continuation pages for what is
 * left. The filler leaves the end of a newly opened page at 0, so the planner must set it or drop
 * that page. Line numbers in the plans are 1-based.
 */
#include "summaries/SummaryPagePlans.h"

#include <algorithm>

namespace qel {

namespace {

// Adds blocks to header pages: a block that does not fit below y starts a new page.
class HeaderPageFiller {
public:
    HeaderPageFiller(HeaderPagePlan& plan, int usable)
        : m_plan(plan)
        , m_usable(usable)
    {
    }
    // True when the block started a new page.
    bool Add(int height, int lines)
    {
        bool fresh = false;
        // L > 0 keeps a first block taller than the page on page 1, with no empty page before it.
        if (y + height > m_usable && L > 0) {
            m_plan.PageEnd.back() = L;
            m_plan.PageStart.push_back(L + 1);
            m_plan.PageEnd.push_back(0);
            ++m_plan.HeaderPages;
            y = height;
            fresh = true;
        } else {
            y += height;
        }
        L += lines;
        return fresh;
    }
    int y = 0;
    int L = 0;

private:
    HeaderPagePlan& m_plan;
    int m_usable;
};

// Rounds up: 41 sets at 40 a page need 2 pages. A zero or negative rest needs none.
int CeilDiv(int a, int b)
{
    return b > 0 && a > 0 ? (a + b - 1) / b : 0;
}

} // namespace

DSumPagePlan DSumPages(const DSumPrintHeights& h, int headerPieces, int headerLines, int nSets)
{
    DSumPagePlan plan;
    const int line = std::max(1, h.LineHeight);
    const int half = std::max(0, h.HalfLineHeight);
    HeaderPageFiller f(plan, h.Usable);
    f.Add(h.TitleHeight, 1);
    for (int i = 0; i < 5; ++i) {
        f.Add(line, 1);
        f.Add(half, 1);
    }
    for (int i = 0; i < std::clamp(headerPieces, 1, 3); ++i)
        f.Add(line, 1);
    f.Add(half, 1);
    f.Add(line, 1);
    f.Add(half, 1);
    f.Add(line, 1);
    f.Add(line, 1);
    f.Add(line, 1);
    plan.SetsPerPage = std::max(1, (h.Usable - line - half) / line);
    // The blank, the column heading, its half line and the first set stay together.
    if (f.Add(3 * line + half, 4)) {
        // Add has already closed the page before this block, so dropping the page it opened leaves
        // that end valid. All sets then go to continuation pages, directly after the header lines.
        --plan.HeaderPages;
        plan.PageStart.pop_back();
        plan.PageEnd.pop_back();
        plan.ExtraPages = CeilDiv(nSets, plan.SetsPerPage);
        plan.FirstExtraLine = headerLines;
        return plan;
    }
    const int r = std::max(0, (h.Usable - f.y) / line);
    // f.L already counts the first set, hence the - 1 here and below. With nSets 0 this branch is
    // taken and the page ends before the place kept for that set.
    if (r > nSets - 1) {
        plan.PageEnd.back() = nSets + f.L - 1;
        plan.FirstExtraLine = 0;
    } else {
        // With 50 sets and r = 29, 30 sets fit here and 20 go to continuation pages.
        plan.PageEnd.back() = f.L + r;
        plan.ExtraPages = CeilDiv(nSets - r - 1, plan.SetsPerPage);
        plan.FirstExtraLine = r + headerLines + 1;
    }
    return plan;
}

NotesPrintPlan NotesPages(int usable, int titleHeight, int lineHeight, int printLineCount)
{
    NotesPrintPlan plan;
    plan.PrintLineCount = printLineCount;
    const int line = std::max(1, lineHeight);
    HeaderPageFiller f(plan, usable);
    f.Add(titleHeight, 1);
    for (int i = 0; i < 3; ++i)
        f.Add(line, 1);
    plan.LinesPerPage = std::max(1, usable / line);
    const int r = std::max(0, (usable - f.y) / line);
    if (r > printLineCount - 4) {
        plan.PageEnd.back() = printLineCount;
    } else {
        plan.PageEnd.back() = 4 + r;
        plan.ExtraPages = CeilDiv(printLineCount - 4 - r, plan.LinesPerPage);
        plan.FirstExtraLine = r + 4;
    }
    return plan;
}

std::vector<ContinuousPlace> ContinuousPlaces(const std::vector<int>& heights, int startY, int fullHeight)
{
    std::vector<ContinuousPlace> places;
    places.reserve(heights.size());
    ContinuousPlace at { 1, startY };
    for (int h : heights) {
        // At y 0 a line is placed even if it is taller than the page, so no page stays empty.
        if (at.Y + h > fullHeight && at.Y > 0) {
            ++at.Page;
            at.Y = 0;
        }
        places.push_back(at);
        at.Y += h;
    }
    return places;
}

QString PageCountQuestion(int pages, bool byPages)
{
    if (pages < 16)
        return {};
    return (byPages ? QStringLiteral("This data summary will generate ")
                    : QStringLiteral("This data summary will generate approximately "))
        + QString::number(pages) + QStringLiteral(" pages of printer output.")
        + QStringLiteral("  Do you want to continue?");
}

QString FitFileIDToWidth(const QString& text, int available, const std::function<int(const QString&)>& width)
{
    if (width(text) < available)
        return text;
    const QString dots = QStringLiteral("...");
    int lo = 1;
    int hi = int(text.size());
    // The prefix of lo characters fits, or is the single character accepted unmeasured. With
    // characters 10 wide, dots 30 and 75 available, a text of 10 goes through 5 (too wide), 3 and
    // 4, and keeps 4.
    while (hi - lo >= 2) {
        const int mid = (lo + hi) / 2;
        if (width(text.left(mid) + dots) > available)
            hi = mid;
        else
            lo = mid;
    }
    // The loop never measures the initial hi, so it is tried here.
    if (hi > lo && width(text.left(hi) + dots) <= available)
        lo = hi;
    return text.left(lo) + dots;
}

QStringList TrimTrailingEmptyLines(QStringList lines)
{
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace qel
