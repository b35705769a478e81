#pragma once

#include "lob/LoBPlot.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// The LoB/LoD plot painter and its targets: the window's picture, a bitmap or metafile for a file
// or the clipboard, and the printed page (graph kind 18 of the output dialog).

namespace qel {

// How the fonts are sized: printing (PScale per cent of the template sizes) or by PPI.
void SetLoBPrinting(bool on);

// One whole plot of LoBPlotUnit() on the canvas; the layout, curves and labels stay in the unit.
void DrawLoBGraph(QPainter& DrawCanvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, int ShadingOffset);
int LoBGraphHeightOn(QPainter& DrawCanvas, int PPI, int PScale, int GWid);
// The vertical limit line at a value with the canvas's pen.
void PlotLoBLoD(QPainter& DrawCanvas, double PValue);

// The screen drawing into an image of Size; returns the drawing's PPI in PPIOut.
QImage DisplayLoBImage(QSize Size, int& PPIOut);

void LoBCustomBitmap(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void LoBCustomEMF(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void PrintLoB(int ShadingOffset);

// "File: " + name + "; LoB, LoD plot printed at " + stamp + ".".
QString LoBPrintHeaderLine(const QString& FileName, const QString& Stamp);

// What the output routines need of the program: the data file's name.
struct LoBOutputHost {
    std::function<QString()> FileName = [] { return QString(); };
};
LoBOutputHost& LoBOutputServices();

// Registers kind 18 with the output dialog.
void RegisterLoBOutput();

} // namespace qel
