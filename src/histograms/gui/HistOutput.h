#pragma once

#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "histograms/HistogramUnit.h"

#include <QImage>
#include <QPolygon>
#include <QSize>
#include <QString>

#include <array>

class QPainter;

// Where the histogram goes: the window's picture, a bitmap or metafile for a file or the
// clipboard, the printed page (graph kind 10 of the output dialog).

namespace qel {

// The screen drawing into an image of Size; the unit's screen state (patterns, label controls'
// geometry) is that of this drawing afterwards. Returns the drawing's PPI in PPIOut.
QImage DisplayHistImage(QSize Size, int& PPIOut);

// Draws every pointer on the canvas at the unit's PointerPPI; on the screen Outlines receives the
// outline of each pointer (empty for one not drawn).
void DrawHistPointers(QPainter& DrawCanvas, std::array<QPolygon, 11>* Outlines);

// The histogram as the shared bitmap and metafile routines draw it; the whole unit state of the
// screen drawing is kept and put back.
class HistDrawing : public ProfileGraphDrawing {
public:
    void SetPassFlags(bool DisplayPass, bool OutputFontScaling) override;
    int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) override;
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override;
    void SaveLayout() override;
    void RestoreLayout() override;
    QString GraphFileName() const override;

private:
    THistPlotUnit m_saved;
};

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
