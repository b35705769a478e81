#pragma once

#include "graph/GraphGestures.h"
#include "lob/BlankHistState.h"

#include <QChar>
#include <QSize>
#include <QString>

#include <array>

// The blank histogram's computation: the data range of a set, the automatic X axis, the bin widths
// that divide it, the default bins, the class counts with the summary texts, the set buttons, the
// layout arithmetic of a drawing, the label placement and the gestures. Plain numbers on the
// window's state; no widgets.

class GraphTextMeasure;
struct TGraphTemplate;

namespace qel::lob {

// A value rounded as the window shows it: 9 decimal positions, then at most 10 characters.
double BlankHistDisplayValue(double v);
// The opener refuses a display range below 1e-6 (or not a number).
bool BlankHistRangeTooSmall(double Min, double Max);
inline constexpr const char* BlankHistRangeMessage
    = "The size and/or range of these replicate values is too small to construct a sensible histogram plot.";

// The set in S.Data taken as the set in view: data range, automatic X axis, axes back to
// automatic, labels not placed, bin widths and the default bins (the window draws afterwards).
void PrepareBlankSet(BlankHistWindowState& S);
// The automatic X axis over HistDataMin..HistDataMax into the X-axis variables.
void ScaleBlankXAxis(BlankHistWindowState& S);
// BlankHistAvailWidths for the X axis in force.
void GetAvailFrequencies(BlankHistWindowState& S);
// The width entry whose bin count is nearest to Target (more bins on a tie); Target becomes its
// index.
int GetDefFrequency(const BlankHistWindowState& S, int& Target);
// 25, 50 or 100 bins for the share of the axis the data cover (50 when it is not a number).
int DefaultBinTarget(const BlankHistWindowState& S);
void ChooseDefaultBins(BlankHistWindowState& S);
// Every summary label not placed.
void ResetLabelPos(BlankHistWindowState& S);

// The four set buttons' enabled states (first, previous, next, last); Changed false leaves the
// buttons as they are (one set, or nonparametric data).
struct BlankSetButtons {
    bool Changed = false;
    std::array<bool, 4> Enabled {};
};
BlankSetButtons UpdateSBStatus(const BlankHistWindowState& S);
enum class BlankSetStep { First, Previous, Next, Last };
// The set the button asks for (parametric data only); false when the set stays.
bool StepBlankSet(BlankHistWindowState& S, BlankSetStep Step);

// Bins and counts of S.Data over the X axis in force, the summary texts (GridDecimals: the
// decimals of the blank grid) and the count axis.
void GetHistFrequencies(BlankHistWindowState& S, int GridDecimals);
// The summary minimum of the values left after the zeros (grid decimals D).
QString BlankHistMinimumText(double v, int D);

// True when at least one summary line can appear (the label items of the image menu).
bool BlankHistLabelLinesAvailable(const BlankHistWindowState& S);
// The title as drawn: every "@" replaced by the set name, cut to 60 characters.
QString BlankHistDrawnTitle(const QString& Title, const QString& SetName);
// The first "." (or, without one, the first ",") of every minimum, maximum, mean and SD text
// becomes Sep.
void MakeLabelValues(BlankHistWindowState& S, QChar Sep);
// The first OldSep of every bin-width entry becomes NewSep.
void UpdateWidthsDecimal(BlankHistWindowState& S, QChar OldSep, QChar NewSep);

// The X tick label of value v.
QString BlankHistXTickText(const BlankHistWindowState& S, double v);

// The layout arithmetic of one drawing (pixels of the target).
struct BlankHistLayoutInput {
    int GWid = 0, PPI = 96, XOffset = 0, YOffset = 0;
};
struct BlankHistLayout {
    int L = 0, T = 0, Interval = 0, GraphHeight = 0, MajorTick = 0, MinorTick = 0;
};
// Sets the drawing geometry of S.Geo (left, bottom, width, height, offset, scales, pen, band) and
// returns the margins; the counts must be current.
BlankHistLayout LayoutBlankHist(BlankHistWindowState& S, const TGraphTemplate& T, const GraphTextMeasure& M,
    const BlankHistLayoutInput& In);

// Summary label lines of style 4 (top to bottom) for the data in view.
QStringList BlankHistLabelLines(const BlankHistWindowState& S, const TGraphTemplate& T);
// Places label 1 (width and height in pixels, line height LineH, width of "A" AWid): limits,
// unplaced default and drawn position; returns the pixel left and bottom offset.
QPoint PlaceBlankHistLabel(BlankHistWindowState& S, int Width, int Height, int LineH, int AWid);

// A dropped label outline's left and bottom in image pixels into data units of label i.
void DropBlankHistLabel(BlankHistWindowState& S, int i, int Left, int Bottom);

// What a gesture asks of the window after it changed the state.
struct BlankHistGestureReply {
    bool Beep = false, Redraw = false, Popup = false;
    int StepSet = 0; // +1 next set, -1 previous set
};
// The gesture of this name ("" when none was recognised) over the stroke, on the screen geometry
// of the last drawing. NextEnabled and PrevEnabled are the set buttons' states.
BlankHistGestureReply BlankHistGesture(BlankHistWindowState& S, const QString& Name,
    const GestureStroke& Stroke, int PictureWidth, int PictureHeight, bool NextEnabled, bool PrevEnabled);

// The count axes the graph options dialog and the gestures allow: the automatic top and the
// raised one.
int BlankHistAutoTop(const BlankHistWindowState& S);
int BlankHistRaisedTop(const BlankHistWindowState& S);

// The close: OK with an X label that differs from XLabel stores it there and returns true (the
// data file is then marked modified); Cancel stores nothing.
bool CloseBlankHist(const BlankHistWindowState& S, bool Accepted, QString& XLabel);

} // namespace qel::lob

namespace qel::lob {

// True when the blank histogram drawn with template W would differ from one drawn with B:
// DecSepCode is the decimal sign to compare with the separator of the last drawing ("S", "P",
// "C"); the other fields count only where the drawing shows them.
bool BlankHistTemplateChanged(const TGraphTemplate& W, const TGraphTemplate& B, const QString& DecSepCode,
    const BlankHistWindowState& S, QChar System);

} // namespace qel::lob

namespace qel::lob {

// The window's size on a screen of ScreenWidth x ScreenHeight: 620/640 and 420/480 of it.
QSize BlankHistFormSize(int ScreenWidth, int ScreenHeight);
// The set-button glyph scale class of a screen: 0 up to 125 %, 1 below 150 %, 2 below 200 %, 3
// from 200 %; and a glyph side of Design pixels in that class (1, 6/5, 3/2, 2 times).
int BlankHistGlyphScaleClass(int PixelsPerInch);
int BlankHistGlyphSide(int Design, int ScaleClass);

} // namespace qel::lob
