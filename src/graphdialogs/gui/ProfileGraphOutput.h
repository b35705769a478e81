#pragma once

#include "graphdialogs/GraphPrintScale.h"

#include <QPoint>
#include <QString>

#include <functional>

class QDateTime;
class QPainter;

namespace qel {

// The precision-profile painter and the layout it leaves, as the graph's output routines use
// them. The graph window provides it over its painter and graph state.
class ProfileGraphDrawing {
public:
    virtual ~ProfileGraphDrawing() = default;
    // The painter's DisplayPass and OutputFontScaling flags.
    virtual void SetPassFlags(bool DisplayPass, bool OutputFontScaling) = 0;
    virtual int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) = 0;
    virtual void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
        int XOffset, int YOffset, int ShadingOffset)
        = 0;
    // The layout of the last screen drawing (label and table positions and extents, curve pen
    // width, pads, plot geometry, minima and scales): kept before an output drawing and put back
    // after it, so that the screen's drag geometry stays valid.
    virtual void SaveLayout() = 0;
    virtual void RestoreLayout() = 0;
    virtual QString GraphFileName() const = 0;
};

// Where the graph goes in a picture of CWid pixels: the picture's height, the graph's width,
// height and resolution, and its centred offsets.
struct GraphPicture {
    int Wid = 0;
    int Hgt = 0;
    int GWid = 0;
    int GHgt = 0;
    int PPI = 0;
    int XOffset = 0;
    int YOffset = 0;
};

// The graph takes CWid x (100 - 2 x Margin) / 100; with CalcHgt the picture's height follows from
// the graph's, otherwise it is CHgt and a graph too high for it is narrowed in proportion.
// graphHeight gives the graph height for a resolution and width.
GraphPicture FitGraphToPicture(
    int CWid, int CHgt, int Margin, bool CalcHgt, const std::function<int(int PPI, int GWid)>& graphHeight);

// The page of the current printer for a graph at Size percent of 7 inches: the paper less equal
// margins on both sides (W x H device pixels), the printer's resolution and the graph's scale.
struct GraphPrintPage {
    int W = 0;
    int H = 0;
    int LPX = 0;
    int LPY = 1;
    GraphPrintScale Scale;
    // The hatch spacing for this printer: given for 300 dpi when standardize, else as it is.
    int Shading(int ShadingOffset, bool standardize) const;
    // Maps the canvas to W x H device pixels with logical units as long across as down.
    void MapCanvas(QPainter& canvas) const;
    // The offsets of a graph GHgt high below a heading Top high, centred across and in the room
    // below the heading as asked (the graph only moves where it fits).
    QPoint GraphOffset(int GHgt, int Top, bool horizontally, bool vertically) const;
};
GraphPrintPage CurrentGraphPrintPage(int Size);

// "Graph: " + name + "; Printed at " + stamp + "."; a name of more than 20 characters is cut to its
// first 17 followed by "...".
QString GraphIDLine(const QString& graphFileName, const QString& stamp);

// The output routines of graph kind 14. CustomBitmap and CustomEMF throw GraphOutputError on
// failure; PrintGraph marks a failed job with PrintJobKind -2 and throws nothing.
void CustomBitmap(ProfileGraphDrawing& drawing, int CWid, int CHgt, int Margin, int ShadingOffset,
    bool CalcHgt, const QString& FilNam);
void CustomEMF(ProfileGraphDrawing& drawing, int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt,
    const QString& FilNam);
void PrintGraph(ProfileGraphDrawing& drawing, int ShadingOffset);
// Writes the ID line when "Print &ID Header" is checked; returns the space reserved at the top.
int PrintIDHeader(QPainter& canvas, const QString& graphFileName);
// The identification block of a printout in the estimation summary's printed text font: the line
// made from the time stamp (FormatTimeStamp kind stampKind) at 8 points when "Print &ID Header" is
// checked; its height (8-point line and three printed-size lines) either way.
int PrintIDBlock(QPainter& canvas, int stampKind, const QDateTime& when,
    const std::function<QString(const QString& stamp)>& line);
// The same block with the line written when Shown (the batch run keeps its own choice).
int PrintIDBlock(QPainter& canvas, bool Shown, int stampKind, const QDateTime& when,
    const std::function<QString(const QString& stamp)>& line);

// Registers the three routines of kind 14 on a drawing that outlives the registration.
void RegisterProfileGraphOutput(ProfileGraphDrawing& drawing);

} // namespace qel
