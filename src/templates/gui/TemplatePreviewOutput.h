#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

// Where the template previews go: the window's image, bitmap and metafile exports, the printer.

namespace qel {

// The preview of GTKind drawn into an image of the size: 94 % of its width or height, centred.
QImage DisplayPreview(const QSize& size);

// Exports of the preview of GTKind; an empty file name means the clipboard. Throw on failure.
// onlyKind: the routine draws only while GTKind is in its family (1..3 for the profiles).
void CustomPreviewBitmap(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void CustomPreviewEMF(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
// Prints the preview of the output kind code 1..5 on PrinterRef; failures set PrintJobKind -2.
void PrintPreview(int outputKind, int ShadingOffset);

// The print job titles of output kinds 1..5.
QString PreviewPrintTitle(int outputKind);

// The output routines of kinds 1 to 5 while the window is open.
void RegisterTemplateOutputs(QWidget* window);
void UnregisterTemplateOutputs();

// The output family of the last export (1..5).
extern int g_outputFamily;

} // namespace qel

// Gives the export family back its start-up value (tests' fixtures).
void ResetTemplateOutputFamily();
