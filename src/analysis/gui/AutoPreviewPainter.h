#pragma once

#include "analysis/AutoPreviewGeometry.h"
#include "numeric/VarFunModels.h"

#include <QColor>
#include <QString>

class QPainter;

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
    QChar DecimalChar = QLatin1Char('.');
};

// Draws the plot into a W x H canvas, fitted and centred as on the screen.
void DisplayAutoPreview(QPainter& painter, int W, int H, const AutoPreviewInputs& in);

} // namespace qel
