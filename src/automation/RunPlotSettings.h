#pragma once

#include "numeric/AxisLayout.h"
#include "numeric/ColorsAndFonts.h"
#include "quickplot/QuickPlotScaling.h"
#include "quickplot/QuickPlotSettings.h"
#include "settings/AutomationProtocol.h"
#include "settings/GraphTemplateText.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// What the run's plots of one file are, where they go and how large they are drawn. Plain code;
// the output step in gui/ draws and writes them.

namespace qel {

// The graph output settings of the run, read once when the run window is created.
struct TRunOutputSettings {
    bool Vert = true, Horiz = true, Black = false, ID = true, Std = true, BMP = true, Show = true;
    bool DefSize = true, CalcHgt = true;
    int Size = 100, Dest = 1, Wid = 1650, Hgt = 1650, Margin = 0;
};
// The stored settings of Folder; the defaults when they are not all valid.
TRunOutputSettings ReadRunOutputSettings(const QString& Folder);

// The graph step runs when OutputSpecs holds B, M or P and GraphSpecs C, S or V.
bool RunGraphStepWanted(const TAutoDataProtocol& P);
// Too small a data range for a sensible plot: UMax / ValueLimit below 1.001 or UMax below 0.0001.
bool RunPlotRangeTooSmall(const QuickPlotSource& D);
// More than one graph letter with file output: the file names get a suffix.
bool RunMultiGraph(const TAutoDataProtocol& P);

// One plot of the file: its destination letter ('B', 'M', 'P'), profile and names.
struct TRunPlot {
    QChar Output;
    int PlotType = 3; // 1 variance, 2 SD, 3 CV
    QString Name; // as the log names it
    QString Suffix; // file-name suffix with MultiGraph
};
// Bitmaps, then metafiles, then prints, each in the order CV, SD, variance.
std::vector<TRunPlot> RunPlotList(const TAutoDataProtocol& P);

// Folder (a separator appended when missing) + SaveName: with MultiGraph its extension removed,
// Suffix and Ext appended; without, its extension replaced by Ext.
QString RunPlotFileName(const QString& Folder, const QString& SaveName, const QString& Suffix,
    bool MultiGraph, const QString& Ext);

// Picture size, computed height, margin and hatch spacing of an exported plot.
struct TRunPictureSize {
    int Wid = 0, Hgt = 0;
    bool CalcHgt = false;
    int Margin = 0;
    int ShadingOffset = 8;
};
TRunPictureSize RunPictureSize(const TRunOutputSettings& S, bool Bitmap);

// The concentration axis: "Lin", or "Def" with UMax / UMin at most 100 (or not a number), is
// linear.
bool RunPlotLinearX(const QString& XScale, double UMin, double UMax);
// The protocol's CV X axis is used when asked for and fitting the scale in force.
bool RunCVUserXUsed(const TAutoDataProtocol& P, bool Linear);
AxisDescription RunCVUserXAxis(const TAutoDataProtocol& P);
// The CV Y axis from zero as the protocol gives it.
AxisDescription RunCVYAxis(const TAutoDataProtocol& P);

// The protocol's axes of the run's plots; kept alive as long as a geometry points at them.
struct TRunPlotAxes {
    AxisDescription UserX, CVY;
};
TRunPlotAxes RunPlotAxes(const TAutoDataProtocol& P);
// Prepares the quick-plot geometry for the run's plot of PlotType: the protocol's CV axes, the
// label at the protocol's fractions, no CV read-out lines; a file canvas.
void SetupRunPlotGeometry(
    QuickPlotGeometry& G, const TAutoDataProtocol& P, int PlotType, const TRunPlotAxes& Axes);

// The program-wide quick-plot variables of the file's plots, from the protocol.
void UserGraphSettings(const TAutoDataProtocol& P, const QuickPlotSource& D, int DataStyle, TQPSettings& S);

// Loads the named stored template (the program default when the name is not stored) and gives the
// curve colour and the decimal separator its plots use.
void GetExportTemplate(const QStringList& Names, const QStringList& Texts, const QString& GTName,
    TGraphTemplate& Template, TColor& QPColor, QChar& QPDecSep);

// The printed template: white background, everything else black.
void MakeTemplateBlack(TGraphTemplate& Template);

} // namespace qel
