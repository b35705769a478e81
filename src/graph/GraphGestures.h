#pragma once

#include "graph/GraphState.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>

// What a stroke drawn over the graph window's plot does to the graph state: the admission rule,
// the regions of the plot, the table of gestures by name, the tick divisions offered for the linear
// axes, the blow-up X top search and the CV-axis top steps. The window feeds the recognised name
// and the stroke's box and carries out the reply (beep, redraw, pop-up menu, another graph type).

// The CV-axis tops offered, ascending.
extern const std::array<int, 18> CVMaxValues;
// The accepted divisions of the axis last asked about, "N x step", most intervals first.
extern QStringList TickChoices;
// TickChoices emptied (tests' fixtures).
void ResetGraphGestureLists();

namespace qel {

// The stroke as the pointer handlers of the graph image tracked it (image pixels, y downwards).
struct GestureStroke {
    bool Tracking = false;
    int MinX = 100000000, MaxX = -100000000, MinY = 100000000, MaxY = -100000000;
    QPoint LastPoint;
    void Start(int x, int y);
    void Move(int x, int y);
};

// The plot of the last drawing in image pixels: the Y axis at XOrigin, the X axis at YOrigin.
struct GesturePlotFrame {
    int ImageWidth = 0, ImageHeight = 0;
    int XOrigin = 0, YOrigin = 0, XAxisLen = 0, YAxisLen = 0;
    int LabelBand = 0; // width of the tick-label band outside the axes
};

// What the window does after a gesture; SelectRadio 1 variance, 2 SD, 3 CV, 6 inset (0 none).
struct GestureReply {
    bool Beep = false;
    bool Redraw = false;
    bool Popup = false;
    int SelectRadio = 0;
};

// The gesture of this name (empty: none recognised) over the stroke's box on the graph of
// GraphType; cvEnabled says whether the CV type can be chosen. Changes the graph state.
GestureReply GraphGesture(
    const QString& name, const GestureStroke& stroke, const GesturePlotFrame& frame, bool cvEnabled);

// The divisions of V into N equal intervals with a simple step, N from nMax down to 4 (the rules of
// the X members when xMember; xTop is then the axis top for the label-length test). False when the
// value cannot be divided; the entries go to TickChoices.
enum class TickMember { Y, CV, X, BlowUpX };
bool FillTickChoices(TickMember member, double V, double xTop = 0);

bool YTickChoices();
void CVTickChoices(int top);
bool XTickChoices();
bool BUXTickChoices(double candidate);
// Index of the neighbour of the entry with currentCount intervals, or -1.
int NeighbourTickChoice(int currentCount, bool towardsMore);
void ApplyXTickChoice(int index);
void ApplyBUXTickChoice(int index);
void ApplyYTickChoice(int index, AxisScale& set);

// The blow-up X top search from candidate upwards or downwards; last holds the value tried last.
bool SearchBUXMax(bool up, double candidate, double& last);
// The blow-up Y axes for a blow-up X axis ending at xTop (and the blow-up symbol sizes).
void RescaleBlowUpY(double xTop);
void ResetBlowUpPositions();
void ResetCVPositions();
void EnlargeDataSymbols(int type);
void ShrinkDataSymbols(int type);

// The largest value the blow-up X maximum may take: the top of the axis from zero to the largest mean.
double GetBUXMax();
// The smallest blow-up X maximum allowed (at least 0.0001) and GetBUXMax (0.0001 exactly when that close).
double BlowUpXLow();
double BlowUpXHigh();

} // namespace qel
