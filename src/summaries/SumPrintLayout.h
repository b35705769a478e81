#pragma once

#include "summaries/ESumPrintLayout.h"
#include "settings/DisplaySchemes.h"
#include "summaries/PrintJobs.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The regression and Bland-Altman summaries: style-coded lines ("0" the file line, never shown;
// the second line the title; "1 " a half-height spacer; "2" bold), shown on screen, copied as rich
// text, printed by pages or continuously and previewed.

namespace qel {

// What the summary titles and print job say for one analysis.
struct SumKind {
    QString Title; // "Regression Analysis Summary"
    QString WindowCaption; // " Regression analysis summary"
    QString JobTitle; // "QEL Regression Summary"
    QString PreviewCaption; // " Regression summary print preview  (Page "
    int PrintKind = 8;
    int WindowHelp = 950, EditHelp = 960, PreviewHelp = 1040;
    int DesignHelp = 974; // the Designer button
    bool ShowAllOffered = true; // the choice to summarise every available analysis
};
SumKind RegressionSumKind();
SumKind BlandAltmanSumKind();

// How one summary line is rendered.
enum class SumLineKind { Skip, Heading, Spacer, Bold, Normal };

// On screen and in the clipboard copy: index 0-based in the list. The title (index 1) is preceded
// by a spacer there.
SumLineKind ScreenSumLineKind(int index, const QString& line);
// In print and preview: lineNumber 1-based; the first printed line (2) and any line that begins
// with the title are headings; a text of one character is a spacer.
SumLineKind PrintSumLineKind(int lineNumber, const QString& line, const QString& title);

// The print layout of one summary, in printer pixels. Every line is measured and paginated.
struct TSumPrintLayout {
    QVector<int> LineHeights; // entry i for list entry i
    TextPageGeometry Geometry; // HeaderBand is the top reserve
    int Width72 = 0;
    QVector<ESumPage> PageLines;
    QString PrintedInfo;

    int NumPages() const { return PageLines.size(); }
    int TopReserve() const { return Geometry.HeaderBand; }
    int LineHeight(int lineNumber) const { return LineHeights.value(lineNumber - 1); }
};

// The printed fonts of a summary scheme.
PrintFont SumTextFont(const SummaryDesignScheme& s);
PrintFont SumHeadFont(const SummaryDesignScheme& s);
PrintFont SumBoldFont(const SummaryDesignScheme& s);
PrintFont SumSpacerFont(const SummaryDesignScheme& s);
PrintFont SumLineFont(const SummaryDesignScheme& s, SumLineKind kind);

// LineHeights, Width72, SmallHeight and the top reserve (geometry's page size must be set).
void MeasureSumLines(TSumPrintLayout& layout, const QStringList& lines, const PrintTextMetrics& metrics,
    const SummaryDesignScheme& scheme, const QString& title);
// The page plan with a page header on every page, and the continuous one (pages after the first
// use the whole printable height).
void GetSumPages(TSumPrintLayout& layout);
void GetSumContinuousPages(TSumPrintLayout& layout);

// "first line's text; Summary printed at stamp."
QString SumPrintedInfo(const QStringList& lines, const QString& timeStamp);

// Where a continuous printout draws the first line of a page.
int SumContinuousTop(const TSumPrintLayout& layout, int page);

// The summary window's size: the summary width, the design widths of the form and its rich edit,
// the screen size.
struct SumWindowSize {
    int Width = 0, Height = 0;
};
SumWindowSize SumWindowExtent(
    int summaryWidth, int designFormWidth, int designEditWidth, int screenWidth, int screenHeight);

} // namespace qel
