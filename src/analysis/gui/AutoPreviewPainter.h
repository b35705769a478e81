#pragma once

#include "analysis/AutoPreviewGeometry.h"
#include "numeric/VarFunModels.h"
#include "settings/SettingsFiles.h"

#include <QColor>
#include <QString>

class QPainter;
class QPaintDevice;

namespace qel {

// Everything one drawing of the estimate-all preview needs.
struct AutoPreviewInputs {
    PreviewAxisOptions Axis;
    PreviewRanges Ranges;
    TVarFunParams VF; // the function drawn, model-1 substitution already applied
    const std::vector<double>* Means = nullptr; // 1-based, as the per-set arrays
    const std::vector<double>* Vars = nullptr;
    int NSets = 0;
    bool ShowCI = false;
    bool MinorTicks = true;
    int CIStyle = 1;
    int DataStyle = 1;
    int DataSize = 12;
    bool DataOnTop = false;
    bool Mono = false;
    QString XTitle;
    QString YTitle;
    QColor GraphColor = Qt::black;
    QColor CurveColor = QColor(0xC0, 0, 0);
    QColor BGColor = Qt::white;
    int MajorLen = 5; // points
    int MinorLen = 3;
    int LineWid = 4; // quarter points
    int VFWid = 8; // quarter points; 0 draws neither curve nor band
    int Aspect = 75;
    bool VFColors = true; // curve, band and data in CurveColor unless Mono
    bool CIColors = true;
    bool DataColors = true;
    QString TickFont = QStringLiteral("Arial");
    QString AxisFont = QStringLiteral("Arial");
    int TickSize = 10; // points
    int AxisSize = 11;
    TFontStyles TickStyle;
    TFontStyles AxisStyle = fsBold;
    QChar DecimalChar = QLatin1Char('.');
    bool MeansReachZero = false;
    // Output drawings: the printer fills only the plot (nothing in black and white); the data of
    // the CV graph are drawn as the last screen drawing found them.
    bool OnScreen = true;
    bool Printing = false;
    bool PrintBlack = false;
    bool DataVisible = true;
    // The template's Mono and DataOnTop bring the data over the curve in the variance graph only,
    // the SD and CV graphs keeping them under it (the Bland-Altman auto-estimation's preview).
    bool DataOnTopVarianceOnly = false;
};

// Where the last drawing put the plot: the origin, the axis lengths and the gesture strip beside
// the Y axis (canvas units), and whether the CV graph showed data.
struct PreviewDrawnFrame {
    int XOrigin = 0;
    int YOrigin = 0;
    int XAxisLen = 0;
    int YAxisLen = 0;
    int Strip = 0;
    bool DataVisible = true;
};

// Height of the plot GWid wide at PPI (axis set-up and layout only), its texts measured on the
// device (the screen when none); printed fonts take PScale per cent of their size.
int AutoPreviewGraphHeight(
    const AutoPreviewInputs& in, int PPI, int PScale, int GWid, const QPaintDevice* Device = nullptr);

// The plot with its top-left corner at (XOffset, YOffset), GWid x GHgt, on a canvas of Wid x Hgt;
// ShadingOffset is the spacing of the band's hatch lines (at least 2).
PreviewDrawnFrame DrawAutoPreview(QPainter& painter, const AutoPreviewInputs& in, int Wid, int Hgt, int GWid,
    int GHgt, int PPI, int PScale, int XOffset, int YOffset, int ShadingOffset);

// The plot fitted into a W x H canvas and centred, as on the screen (hatch spacing 4).
PreviewDrawnFrame DisplayAutoPreview(QPainter& painter, int W, int H, const AutoPreviewInputs& in);

} // namespace qel
