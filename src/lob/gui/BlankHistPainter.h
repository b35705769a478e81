#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// The blank histogram's painter: one whole plot of the window's state onto any canvas (the
// window's bitmap, an export bitmap, a metafile or the printer page), and the output routines of
// graph kind 9. Only the screen drawing leaves its geometry and label positions in the state.

namespace qel::lob {

// Recounts the bins and returns the graph height a drawing GWid wide needs.
int GetGraphHeight(QPainter& DrawCanvas, int PPI, int PScale, int GWid);
void DrawHist(QPainter& DrawCanvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
    int YOffset, int ShadingOffset);
// The outlines of set Index's columns in the canvas's pen colour.
void DrawHistLines(QPainter& DrawCanvas, int Index);

// The screen drawing of a picture of Size: the graph 94 % of its width, or of its height where it
// would be taller, centred. Leaves the geometry, the label placement and the drag area.
QImage DisplayHistImage(QSize Size);

// Kind 9's routines (the output dialog calls them through the registration).
void CustomBitmap(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void CustomEMF(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void PrintHist(int ShadingOffset);
// "File: " + name (cut to 17 characters and "..." from 21 on) + "; Histogram printed at " + stamp.
QString BlankHistPrintHeaderLine(const QString& FileName, const QString& Stamp);
// Registers kind 9 with the open data file's name.
void RegisterBlankHistOutput(std::function<QString()> FileName);
// Grid decimals of the blank grid read (the minimum text of nonparametric data without zeros).
void SetBlankHistGridDecimals(int D);

} // namespace qel::lob
