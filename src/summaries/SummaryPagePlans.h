#pragma once

#include "summaries/PrintJobs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qel {

// Header pages and continuation pages of a by-pages printout of list lines. PageStart and
// PageEnd (index 1..HeaderPages, element 0 unused) grow as needed.
struct HeaderPagePlan {
    int HeaderPages = 1;
    int ExtraPages = 0;
    int FirstExtraLine = 0;
    std::vector<int> PageStart { 0, 1 };
    std::vector<int> PageEnd { 0, 0 };

    int TotalPages() const { return HeaderPages + ExtraPages; }
    int Start(int page) const
    {
        return page >= 1 && page < int(PageStart.size()) ? PageStart[std::size_t(page)] : 0;
    }
    int End(int page) const
    {
        return page >= 1 && page < int(PageEnd.size()) ? PageEnd[std::size_t(page)] : 0;
    }
};

// The printed sizes of a detailed summary page.
struct DSumPrintHeights {
    int Usable = 0; // the body height of a page with the header band
    int TitleHeight = 0, LineHeight = 1, HalfLineHeight = 1;
};

struct DSumPagePlan : HeaderPagePlan {
    int SetsPerPage = 1;
    // First and last list line of continuation page q (1-based), for a list of headerLines + nSets.
    int ExtraFirst(int q) const { return (q - 1) * SetsPerPage + FirstExtraLine + 1; }
    int ExtraLast(int q, int lastLine) const { return std::min(q * SetsPerPage + FirstExtraLine, lastLine); }
};

// The page plan of the detailed summary: headerPieces (1..3) header text lines, nSets set lines.
DSumPagePlan DSumPages(const DSumPrintHeights& h, int headerPieces, int headerLines, int nSets);

// The printed sizes of a notes page and the count of printed lines (wrapped note lines + 4).
struct NotesPrintPlan : HeaderPagePlan {
    int LinesPerPage = 1;
    int PrintLineCount = 4;
    int ExtraFirst(int q) const { return (q - 1) * LinesPerPage + FirstExtraLine + 1; }
    int ExtraLast(int q) const { return std::min(q * LinesPerPage + FirstExtraLine, PrintLineCount); }
};
NotesPrintPlan NotesPages(int usable, int titleHeight, int lineHeight, int printLineCount);

// A continuous printout: each line, before it is placed, starts a new page at y 0 when
// y + its height exceeds fullHeight. The page (1-based) and y of every line.
struct ContinuousPlace {
    int Page = 1;
    int Y = 0;
};
std::vector<ContinuousPlace> ContinuousPlaces(const std::vector<int>& heights, int startY, int fullHeight);

// The question before a printout of 16 pages or more; empty below.
QString PageCountQuestion(int pages, bool byPages);

// A text fitted to a width: kept when narrower than available, else the longest prefix that,
// followed by "...", fits (found by bisection); never less than the first character and "...".
QString FitFileIDToWidth(const QString& text, int available, const std::function<int(const QString&)>& width);

// Notes as the editor stores them: trailing empty lines dropped (a line of one blank is kept).
QStringList TrimTrailingEmptyLines(QStringList lines);

} // namespace qel
