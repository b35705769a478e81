#pragma once

#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "histograms/HistogramUnit.h"

#include <QImage>
#include <QPolygon>
#include <QSize>
#include <QString>

#include <array>
#include <functional>

class QPainter;

// Where the histogram goes: the window's picture, a bitmap or metafile for a file or the
// clipboard, the printed page (graph kind 10 of the output dialog).

namespace qel {

// The screen drawing into an image of Size; the unit's screen state (patterns, label controls'
// geometry) is that of this drawing afterwards. Returns the drawing's PPI in PPIOut. Progress runs
// after the first graph height and before the drawing.
QImage DisplayHistImage(QSize Size, int& PPIOut, const std::function<void()>& Progress = {});

// Draws every pointer on the canvas at the unit's PointerPPI; on the screen Outlines receives the
// outline of each pointer (empty for one not drawn).
void DrawHistPointers(QPainter& DrawCanvas, std::array<QPolygon, 11>* Outlines);

void CustomBitmap(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void CustomEMF(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void PrintHist(int ShadingOffset);

// The printed header line for a file name, design code and time stamp.
QString HistPrintHeaderLine(const QString& FileName, int DesignCode, const QString& Stamp);
// The print job's title for a design code.
QString HistPrintJobTitle(int DesignCode);

// Registers kind 10 with the output dialog.
void RegisterHistOutput();

} // namespace qel
