#pragma once

#include <QString>

#include <functional>

class QPainter;
class TQELAutoPreview;

// The estimate-all preview's outputs (graph kind 22): the bitmap and metafile to a file or the
// clipboard and the printed page, and the output dialog its Output Options button opens.

namespace qel {

// Makes the preview's Output Options button open the output dialog.
void InstallAutoPreviewOutput();

// Throw GraphOutputError on failure; the preview's screen frame is put back in every case.
void CustomPrevBitmap(TQELAutoPreview& preview, int CWid, int CHgt, int Margin, int ShadingOffset,
    bool CalcHgt, const QString& FilNam);
void CustomPrevEMF(TQELAutoPreview& preview, int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt,
    const QString& FilNam);
// Prints with the open output dialog's choices; a failed job is marked with PrintJobKind -2.
void PrintPrevPlot(TQELAutoPreview& preview, int ShadingOffset);

// "File: " + name + "; " + plot + " printed at " + stamp + "."; a name of 21 or more characters is
// cut to its first 17 followed by "...".
QString PreviewIDLine(const QString& dataFileName, const QString& stamp,
    const QString& plot = QStringLiteral("Variance function plot"));

// The identification block on the printer canvas (the line only when "Print &ID Header" is
// ticked); returns its height.
int PrintPreviewIDBlock(QPainter& canvas, const QString& dataFileName,
    const QString& plot = QStringLiteral("Variance function plot"));

class ProfileGraphDrawing;

// The print job Title of a preview drawing: the identification block of plot, then the graph at the
// open output dialog's size and centring (its standardised shading too). The pass flags and black
// printing are the caller's.
void PrintPreviewPage(ProfileGraphDrawing& drawing, const QString& Title, const QString& dataFileName,
    const QString& plot, int ShadingOffset);

// The output dialog for the preview, shown modally.
void OpenAutoPreviewOutput(TQELAutoPreview& preview);

} // namespace qel
