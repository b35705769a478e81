#pragma once

#include "lob/LoBCalculation.h"
#include "settings/GraphTemplateText.h"

#include <QChar>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The blank histogram window's state without its widgets: the set in view, its bins and counts,
// the X and count axes (automatic and by hand), the titles, the label positions and the geometry
// the last drawing left, which the window, its painter and its dialogs share. The window always
// draws histogram plot type 1 and shares only that type's options (HistTypeOptions[1]) with the
// histogram window; everything else here is its own. Main thread only.

namespace qel::lob {

constexpr int BlankHistPlotType = 1;
constexpr int BlankHistLabelSlots = 15;
constexpr int BlankHistMaxBins = 100;
constexpr double BlankHistLabelUnplaced = -100000000.0;

// Indices of BlankHistTitles: parametric, nonparametric, nonparametric without zero replicates.
enum BlankHistTitleIndex { TitleParametric = 0, TitleNonpara = 1, TitleNonparaNonZero = 2 };

// The five position members of a summary label that the output routines and the graph options
// dialog save and restore.
struct BlankHistSavedLabel {
    double LabelX = 0, LabelY = BlankHistLabelUnplaced, LabelXMin = 0, LabelXMax = 0, LabelYMax = 0;
    friend bool operator==(const BlankHistSavedLabel&, const BlankHistSavedLabel&) = default;
};

// One summary label (data units: X value of its left edge, count at its bottom edge).
struct BlankHistLabelPos {
    double BlankHistLabelX = 0;
    double BlankHistLabelY = BlankHistLabelUnplaced; // below 0: not placed
    double BlankHistLabelXMin = 0, BlankHistLabelXMax = 0, BlankHistLabelYMax = 0;
    double BlankHistDrawnX = 0, BlankHistDrawnY = 0;
    double BlankHistEditX = 0, BlankHistEditY = 0;
    BlankHistSavedLabel BlankHistSaved;

    BlankHistSavedLabel Members() const;
    void SetMembers(const BlankHistSavedLabel& M);
};

// The geometry of the last drawing (pixels of its target) and the labels it measured and drew.
struct BlankHistGeometry {
    int BlankHistPlotLeft = 0, BlankHistPlotBottom = 0, BlankHistPlotWidth = 0, BlankHistPlotHeight = 0;
    int BlankHistXOffset = 0;
    double BlankHistXScale = 1, BlankHistYScale = 1;
    int BlankHistAxisPen = 1, BlankHistAxisBand = 0;
    double BlankHistXMin = 0, BlankHistXMax = 1;
    std::vector<QPolygon> BlankHistColumns; // the four corners of each drawn column
    int BlankHistLabelCount = 0;
    std::array<bool, BlankHistLabelSlots + 1> BlankHistLabelShown {};
    int BlankHistXLabelWidth = 0; // the label extents of the last drawing
    int BlankHistLabelWidth = 0, BlankHistLabelHeight = 0, BlankHistLabelPixelLeft = 0,
        BlankHistLabelPixelBottom = 0;
    friend bool operator==(const BlankHistGeometry&, const BlankHistGeometry&) = default;
};

// The whole screen drawing state an export or print saves before it draws and restores afterwards
// (also when it fails), so that gestures, dragging and the graph options dialog keep acting on the
// screen picture.
struct BlankHistScreenState {
    BlankHistGeometry Geometry;
    std::array<BlankHistSavedLabel, BlankHistLabelSlots + 1> Labels {};
    std::array<double, BlankHistLabelSlots + 1> DrawnX {}, DrawnY {};
    std::array<int, 102> Counts {};
    std::array<double, 102> Edges {};
    int BinsUsed = 0, ZeroCount = 0, YTop = 0;
    int HistYIntervals = 0, HistYStep = 0, HistYMinor = 0;
    std::array<int, 3> AutoYAxis {};
};

struct BlankHistWindowState {
    // The set in view (read from the blank data panel).
    int HistDesignCode = 100;
    int HistNumSets = 1;
    int HistCurrentSet = 1;
    int HistFirstSet = 1, HistLastSet = 1;
    double HistDataMin = 0, HistDataMax = 0;
    bool Parametric = true; // the input window's parametric method was chosen
    BlankHistData Data; // the set as the panel returned it (values ascending)
    QString SetName;

    // X axis in force (start HistXStart x 10^HistXStartExp, step HistXStep x 10^HistXStepExp).
    int HistXStart = 0, HistXStartExp = 0, HistXIntervals = 5, HistXStep = 2, HistXStepExp = -1;
    int HistXMinor = 2, HistXLabelWidth = 3, HistXLabelDecimals = 1;
    // Count axis in force.
    int HistYIntervals = 5, HistYStep = 1, HistYMinor = 0;

    // Bins.
    int HistBinMode = 1; // 1 a width of BlankHistAvailWidths, 2 a number of bins
    int HistNumBins = 10, HistBinIndex = 0, HistBinCount = 10;

    // Titles of this window (the histogram window's HistTitles are never touched).
    QStringList BlankHistTitles, BlankHistDefaultTitles;

    QString BlankHistXLabel;
    bool BlankHistXMinorOn = true, BlankHistYMinorOn = true;
    bool BlankHistManualX = false, BlankHistManualY = false;
    std::array<int, 8> BlankHistAutoXAxis {}, BlankHistManualXAxis {};
    std::array<int, 3> BlankHistAutoYAxis {}, BlankHistManualYAxis {};
    double BlankHistAutoXMin = 0, BlankHistAutoXMax = 1;
    int BlankHistBinsUsed = 0;
    std::array<double, 102> BlankHistEdges {};
    std::array<int, 102> BlankHistCounts {}; // slot 0: columns drawn; 1..BinsUsed+1: counts
    int BlankHistZeroCount = 0;
    int BlankHistYTop = 5;
    // Set name, N, minimum, maximum, mean, SD; each list starts with a line " ".
    std::array<QStringList, 6> BlankHistSetTexts;
    QStringList BlankHistAvailWidths;
    QString BlankHistTitle;
    std::array<BlankHistLabelPos, BlankHistLabelSlots + 1> BlankHistLabels {}; // 1..15
    int BlankHistTemplateIndex = 0;
    QChar BlankHistDecSep = QLatin1Char('.');
    int BlankHistGraphFocus = 0; // 0 X axis, 1 bins, 2 Y axis, 3 label position, 4 title, 5 minor ticks
    int BlankHistSessionFocus = 0; // 0 column style, 1 title, 2 first label line, 3 labels
    TGraphTemplate BlankHistTemplateSnapshot;
    QStringList BlankHistGestureTicks;

    // Screen layout state.
    bool BlankHistGlyphsStored = false;
    int BlankHistPPI = 96, BlankHistGlyphScale = 0;
    int DesignHgt = 0;

    // The last drawing.
    BlankHistGeometry Geo;
    bool BlankHistOnScreen = true, BlankHistPrinting = false;
    double BlankHistDisplayScaleX = 1, BlankHistDisplayScaleY = 1;
    QRect BlankHistDragArea;

    // Dragging and gestures.
    int BlankHistDragLabel = 1;
    bool BlankHistGestureTracking = false;
    QPoint BlankHistGestureLast;
    int GestureMinX = 100000000, GestureMaxX = -100000000, GestureMinY = 100000000, GestureMaxY = -100000000;
};

// The one window's state (the window, its painter and its dialogs share it).
BlankHistWindowState& BlankHistWindow();
// Back to a new window's values (tests' fixtures; the window's creation).
void ResetBlankHistWindowState();

// The three default titles, in the order of BlankHistTitleIndex.
QStringList BlankHistDefaultTitleTexts();
// The title entry the drawing shows for the data in view.
int BlankHistTitleEntry(const BlankHistWindowState& S);

// The eight X-axis integers in force, and setting them.
std::array<int, 8> CurrentXAxis(const BlankHistWindowState& S);
void SetCurrentXAxis(BlankHistWindowState& S, const std::array<int, 8>& X);
std::array<int, 3> CurrentYAxis(const BlankHistWindowState& S);
void SetCurrentYAxis(BlankHistWindowState& S, const std::array<int, 3>& Y);
// Start and end of the X axis in force.
double XAxisMinimum(const BlankHistWindowState& S);
double XAxisMaximum(const BlankHistWindowState& S);

// The drawing state an export or print saves and restores.
BlankHistScreenState SaveScreenState(const BlankHistWindowState& S);
void RestoreScreenState(BlankHistWindowState& S, const BlankHistScreenState& Saved);

// The snapshot the graph options dialog's opener takes, its comparison and its restore.
struct BlankHistGraphSnapshot {
    bool ManualX = false, ManualY = false;
    std::array<int, 8> AutoXAxis {}, ManualXAxis {};
    std::array<int, 3> AutoYAxis {}, ManualYAxis {};
    int BinMode = 1, NumBins = 0, BinIndex = 0, BinCount = 0;
    BlankHistSavedLabel Label;
    double DrawnX = 0, DrawnY = 0;
    QString Title;
    bool XMinorOn = true, YMinorOn = true;
};
BlankHistGraphSnapshot TakeGraphSnapshot(const BlankHistWindowState& S);
// True when the state in force would draw differently from the snapshot.
bool GraphSnapshotDiffers(const BlankHistWindowState& S, const BlankHistGraphSnapshot& Snap);
void RestoreGraphSnapshot(BlankHistWindowState& S, const BlankHistGraphSnapshot& Snap);

} // namespace qel::lob
