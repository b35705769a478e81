#pragma once

class QPainter;

// The regression window's painter: one of the five plots of qel::RegWindow() on any canvas, and
// the primitives its dialogs redraw to highlight one fit.

namespace qel {

struct RegPaintArgs {
    bool Displaying = false; // the window's own picture (the overlay boxes are recorded)
    bool Printing = false; // fonts at PScale percent
    bool PrintBlack = false; // printing without the plot block's background
};

// The height of the plot block GWid wide on this canvas (the layout of the drawing).
int RegGraphHeight(QPainter& DrawCanvas, int PPI, int PScale, int GWid, bool Printing);

// Draws the plot kind of the window state; the canvas is Wid x Hgt, the block at XOffset, YOffset.
void DrawRegression(QPainter& DrawCanvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, const RegPaintArgs& Args);

// Fitted line LN (1..5) with the canvas's pen width; the region outline and centre dot of fit EN.
void PlotLine(QPainter& DrawCanvas, int LN);
void PlotCREllipse(QPainter& DrawCanvas, int EN);
void PlotEllipseCentre(QPainter& DrawCanvas, int EN);

// The line of fit LN (slope B1, intercept B0) and, for the regression plot, the device end point
// (XU, YU) of its drawn part and its device slope; XU is -1 when the line is not drawn.
void GetLineParams(int LN, double& B0, double& B1, double& Slope, int& XU, int& YU);

} // namespace qel
