#pragma once

#include "templates/TemplatePreviewData.h"

#include "numeric/ColorsAndFonts.h"

#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

// Plain geometry of the template previews: axes, plot sizes, window and output sizes.

namespace qel {

// Sets the axis fields of GTLayout (start, intervals, step, minor ticks, label format, XMin/XMax,
// YMin/YMax) for the preview kind 1..7.
void SetPreviewAxes(int kind);

// With GTLayout's axes set and the margins measured: PlotWidth and XInset for the graph width,
// and the plot height (BAPlotInset and BAPlotSpan for kind 7). The histogram's axis is cut to whole
// intervals only for drawing; its height is measured on the uncut width.
int LayoutPreviewPlot(
    int kind, int gwid, int leftMargin, int rightMargin, int aspect, int regAspect, bool drawing = false);

// Canvas units per decade of the profile previews' logarithmic X axis.
double ProfileDecadeSpan();

// The window's size on a screen (without the status bar's height) and its left edge beside the
// edit dialog: dialogPos is the dialog's width on entry and its left edge on return.
QSize TemplatesWindowSize(int screenWidth, int screenHeight);
int TemplatesFormLeft(int screenWidth, int windowWidth, int panelWidth, int& dialogPos);

// A graph fitted into part of an image: width percent of the image, the graph width shrunk when
// its measured height does not fit the same percentage of the image height.
struct PreviewFit {
    int GWid = 0;
    int PPI = 0;
};
PreviewFit InitialPreviewFit(int width, int percent);
PreviewFit ShrunkPreviewFit(int height, int percent, int gwid, int ghgt);

// The ends of regression line i (0-based) of the example within the axis 0..15, clipped to
// the plot's square: X and Y of both ends.
struct LineEnds {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
LineEnds RegressionLineEnds(int line);

// The Bland-Altman title: the pair count in place of the first "@" (at most 100 characters kept
// after it).
QString MakeTitle(const QString& RawLabel, int count);
// A limit label with the drawing's decimal sign in place of its first '.' (or, without one, its
// first ',').
QString LabelWithDecimalSign(const QString& label, QChar sign);

// Hatch classes of the biological preview. The active slot count for the template's colours, and
// whether slots 4 and 5 change places (BVColor equal to Error2Color only).
int BiolActiveSlots(bool mono, TColor bv, TColor error1, TColor error2, bool& swap45);
// Classes 1.. of n slots such that overlapping slots never share one; entries past n are 0.
std::array<int, 6> BiolHatchClasses(int n, const std::function<bool(int, int)>& overlap);
// On-screen spacing for a class count: 2, 4, 6 (three or four) or 8.
int BiolScreenSpacing(int layers);
// On-screen phase of class c at spacing S.
int BiolScreenPhase(int c, int S);
// Off-screen phase step for spacing S and n classes (n 0 counts as 1).
int BiolPhaseStep(int S, int n);

// Reference-line pieces as offsets along the line: [start, end) of each drawn dash, or the
// centres of the dots. Dot spacing factor by LineWid: 8 for 1-2, 6 for 3-4, 5 for 5-6, else 4.
struct Piece {
    int From = 0, To = 0;
    friend bool operator==(const Piece&, const Piece&) = default;
};
int DotSpacingFactor(int lineWid);
// The dot half-size for a pen width: half of it, at least 1, plus 1 when twice that is short.
int DotRadius(int penWidth);
// The profile preview's horizontal dashes (odd pieces of SplitIntoDashes), its vertical dashes of
// the dash length d, and its dots (first at g, r steps of g + 1, then steps of g).
std::vector<Piece> ProfileHorizontalDashes(int width);
std::vector<Piece> ProfileVerticalDashes(int height, int d);
std::vector<int> ProfileHorizontalDots(int width, int rho, int g);
std::vector<int> ProfileVerticalDots(int height, int rho, int g);
// The Bland-Altman zero line's dashes and dots across the plot width.
std::vector<Piece> BAZeroDashes(int width);
std::vector<int> BAZeroDots(int width, int q, int d);
// The regression identity line's pieces as distances along the diagonal of length c (pen p).
std::vector<std::pair<double, double>> DiagonalDashes(int width, double length, int pen);
std::vector<double> DiagonalDots(double length, int q, int d);

} // namespace qel
