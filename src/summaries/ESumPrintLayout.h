#pragma once

#include "numeric/ColorsAndFonts.h"
#include "settings/SettingsFiles.h"
#include "summaries/PrintJobs.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace qel {

// The estimation summary design: fonts, colours and sizes on screen and in print, and the output
// options.
struct ESumDesign {
    QString HeadFont;
    QString TextFont;
    TColor BGColor = 0;
    TColor HeadColor = 0;
    TColor TextColor = 0;
    int HeadSize = 12;
    int TextSize = 10;
    int PHeadSize = 12;
    int PTextSize = 10;
    TFontStyles HeadStyle;
    TFontStyles TextStyle;
    bool ShowSummary = true;
    bool ShowNumerical = false;
    bool ToPrinter = true;
    bool BlackText = true;
    bool PageBreaks = true;

    PrintFont PrintTextFont() const { return { TextFont, PTextSize, TextStyle }; }
    PrintFont PrintHeadFont() const { return { HeadFont, PHeadSize, HeadStyle }; }
};

// Number of summary lines: a list ending with 70 '#' loses its 100-line trailer.
int ESumNumLines(const QStringList& lines);
// True when the line ends the trailer of stored values.
bool IsESumTrailerEnd(const QString& line);

// The style digit of a summary line (-1 for an empty line) and its text without the digit.
int ESumLineDigit(const QString& line);
QString ESumLineText(const QString& line);
// A digit and one more character: a half-height blank line.
inline bool IsHalfLine(const QString& line)
{
    return line.size() == 2;
}

// One page of a printout: its first and last line numbers (1-based).
struct ESumPage {
    int First = 0;
    int Last = 0;
    bool operator==(const ESumPage& o) const { return First == o.First && Last == o.Last; }
};

// The print layout of the estimation summary, in device units of the printer it was measured on.
// Every line is measured and laid out, however long the summary.
struct ESumPrintLayout {
    int NumLines = 0;
    int SummaryFirst = 0;
    int SummaryLast = 0;
    int NumericalFirst = 0;
    int NumericalLast = 0;
    QVector<int> LineHeights; // entry k - 1 for line k
    TextPageGeometry Geometry;
    int RefWidth = 0;
    QVector<ESumPage> Pages;
    QString PageHeader;

    int NumPages() const { return Pages.size(); }
    int LineHeight(int k) const { return LineHeights.value(k - 1); }
};

// NumLines and the section line numbers of a summary list.
void ClassifyESumLines(ESumPrintLayout& layout, const QStringList& lines);

// Measures every line in the printed fonts (geometry's page size must be set): LineHeights,
// RefWidth, SmallHeight and HeaderBand.
void MeasureESumLines(ESumPrintLayout& layout, const QStringList& lines, const PrintTextMetrics& metrics,
    const ESumDesign& design);

// The page plans by pages (each section on new pages) and continuous (the numerical details after
// a gap of three text lines on the same page when it fits).
void GetPages(ESumPrintLayout& layout, bool includeSummary, bool includeNumerical);
void GetContinuousPages(ESumPrintLayout& layout, bool includeSummary, bool includeNumerical);

// The gap before the numerical details in a continuous printout.
inline int ContinuousGap(const ESumPrintLayout& layout)
{
    return layout.Geometry.HeaderBand - layout.Geometry.SmallHeight;
}

} // namespace qel
