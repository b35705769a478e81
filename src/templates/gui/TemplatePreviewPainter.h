#pragma once

#include "settings/SettingsFiles.h"

#include <QFont>

class QPainter;

// The template preview painters. Every painter is preceded by GetGraphHeight for the same
// canvas, PPI and graph width (it leaves the axis layout in GTLayout). They draw with the working
// template and the example data; the program's decimal separator is restored on every exit.

namespace qel {

struct PreviewArgs {
    int Wid = 0, Hgt = 0; // the whole canvas
    int GWid = 0, GHgt = 0; // the graph box
    int PPI = 96;
    int PScale = 0;
    int XOffset = 0, YOffset = 0;
    int ShadingOffset = 4;
    bool PrintBlack = false; // printing in black: no background fill
};

int GetGraphHeight(QPainter& DrawCanvas, int PPI, int PScale, int GWid);

void DrawGT(QPainter& DrawCanvas, const PreviewArgs& args);
void DrawHist(QPainter& DrawCanvas, const PreviewArgs& args);
void DrawBiol(QPainter& DrawCanvas, const PreviewArgs& args);
void DrawTempReg(QPainter& DrawCanvas, const PreviewArgs& args);
void DrawTempBA(QPainter& DrawCanvas, const PreviewArgs& args);

// The painter of GTKind.
void DrawPreviewKind(QPainter& DrawCanvas, const PreviewArgs& args);

// A template font by the preview's size rule.
QFont PreviewFont(const QString& family, int size, TFontStyles style, int PPI, int PScale);

} // namespace qel
