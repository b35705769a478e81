#pragma once

#include "graphdialogs/gui/PlotWindowFrame.h"
#include "regression/RegressionWindowState.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// The regression window's four output drivers (graph kind 11): the screen picture, a bitmap or a
// metafile for a file or the clipboard, and the printed page.

namespace qel {

// The regression painter as the shared output routines use it; the screen layout (positions as
// drawn, limits, scales) is kept across an export or a print, the stored positions are not.
class RegressionDrawing : public PlotDrawing {
public:
    RegressionDrawing();
    RegressionDrawing(const RegressionDrawing&) = delete;
    RegressionDrawing& operator=(const RegressionDrawing&) = delete;

    bool Displaying = false, Printing = false, PrintBlack = false;
};
RegressionDrawing& RegDrawing();

// The screen picture of Size: the block 94 % of the width or of the height, centred.
QImage DisplayRegImage(QSize Size);

// Kind 11's routines (exports throw GraphOutputError; a failed print sets PrintJobKind -2).
void RegressionCustomBitmap(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void RegressionCustomEMF(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void PrintReg(int ShadingOffset);
// The identification line ("File: ...; Estimation at ...") when "Print &ID Header" is checked; the
// height kept free above the plot either way.
int PrintHeader(QPainter& canvas);
// "File: " + name + "; Estimation at " + stamp + "."; a name over 20 characters is cut to 17 and "...".
QString RegressionIDLine(const QString& FileName, const QString& Stamp);

// The plotted file's name (without folder) and where its estimation time is read at each print
// (a weights OK sets it anew), set by the window.
void SetRegressionDocument(const QString& FileName, std::function<double()> EstDate);

// Registers kind 11 with the output dialog.
void RegisterRegressionOutput();

} // namespace qel
