#pragma once

#include <QString>

#include <array>
#include <vector>

// The fixed example data on which the Graph Templates window previews a template, and the preview
// state its painters share. Filled by SetArtificialGraphs and SetGraphParams when the window is
// created; main thread only.

// One example variance function. With ModelSwitch 0 the variance at U is (Para[0] + Para[1] U)^Para[2],
// otherwise Para[0] (ModelSwitch U + Para[1])^Para[2]. Covar: var(p1), var(p2), var(p3), cov(p1,p2),
// cov(p1,p3), cov(p2,p3).
struct TArtVF {
    double NSets = 0;
    double UMin = 0;
    double UMax = 0;
    double VMin = 0;
    double VMax = 0;
    double ModelSwitch = 0;
    double Style = 0;
    std::array<double, 10> Means {};
    std::array<double, 10> Vars {};
    std::array<double, 3> Para {};
    std::array<double, 6> Covar {};
};

struct TArtExtremes {
    double UMin = 0;
    double UMax = 0;
    double VMin = 0;
    double VMax = 0;
};

// X[0..400] the abscissae, Y[0] the baseline, Y[1..401] the ordinates.
struct TBVCurve {
    std::array<double, 401> X {};
    std::array<double, 402> Y {};
};

inline constexpr int ArtHistBins = 21;
inline constexpr int BVRegionCount = 6;
inline constexpr int BVPointerCount = 2;
inline constexpr int BVCurveCount = 3;
inline constexpr int BVSets = 1;
inline constexpr int RegPairCount = 170;
inline constexpr int BAPairCount = 55;

extern int ArtVFCount;
extern std::array<TArtVF, 3> ArtVF;
extern TArtExtremes ArtExtremes;

extern QString ArtHistSetID;
extern QString ArtHistN;
extern std::array<double, ArtHistBins + 1> ArtHistBounds;
extern std::array<int, ArtHistBins> ArtHistCounts;
extern QString ArtHistMin, ArtHistMax, ArtHistMean, ArtHistSD, ArtHistCV;

extern double BVMean;
extern double BVPeakScale;
extern double BVPeak;
extern std::array<TBVCurve, BVCurveCount> BVCurves;
extern std::array<int, BVRegionCount> BVRegionColors; // 1 BVColor, 2 Error1Color, 3 Error2Color
extern std::array<std::array<double, 4>, BVPointerCount> BVPointers; // X1, Y1, X2, Y2

extern std::array<double, RegPairCount> RegX, RegY;
extern std::array<double, 3> RegIntercepts, RegSlopes;

// The Bland-Altman preview's pairs (means, differences), apart from the analyses' work arrays.
namespace TemplatePreview {
extern std::array<double, BAPairCount> BAMeans, BADiffs;
} // namespace TemplatePreview

// Display settings of the profile previews.
extern bool GTLinear, GTLinearModel;
extern QString GTTitle;
extern bool GTVarCI, GTSDCI, GTCVCI;
extern int GTVarCIStyle, GTSDCIStyle, GTCVCIStyle;
extern bool GTRefLine, GTRefMarks;
extern int GTCVMax, GTRefMarkSize, GTAdjustRep, GTMeanArrowSize, GTPointerWidth;
extern double GTRefLinePos, GTRef1, GTRef2, GTRange1, GTRange2;
extern int GTVarDataSize, GTSDDataSize, GTCVDataSize, GTDataStyle;

// The preview kind: 1 variance, 2 SD, 3 CV, 4 histogram, 5 biological, 6 regression, 7 Bland-Altman.
extern int GTKind;
extern QChar GTDecChar; // the decimal character the last preview used
extern bool GTOnScreen, GTPrinting, GTBVBlackPrint;

// The shared axis layout of the preview last measured or drawn.
struct TGTLayout {
    int PlotLeft = 0, PlotBottom = 0, PlotWidth = 0, PlotHeight = 0, XInset = 0;
    double XScale = 0, YScale = 0;
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    int XStartMant = 0, XStartExp = 0, XIntervals = 0, XStepMant = 0, XStepExp = 0, XMinorTicks = 0;
    int XLabelWidth = 0, XDecimals = 0;
    int YStartMant = 0, YStartExp = 0, YIntervals = 0, YStepMant = 0, YStepExp = 0, YMinorTicks = 0;
    int YLabelWidth = 0, YDecimals = 0;
    int BAPlotInset = 0, BAPlotSpan = 0;
};
extern TGTLayout GTLayout;
extern double GTLabelX, GTLabelY; // the label box being placed, in data units

// Hatch classes of the biological preview, from its last on-screen drawing.
extern int BiolShadeLayers, BiolBlackShadeLayers;
extern int BiolSlotCount; // active region slots
extern bool BiolSwapSlots; // slots 4 and 5 exchanged
extern std::array<int, BVRegionCount> BiolClasses, BiolBlackClasses;

// The example data from their literals; needs BVPeakScale.
void SetArtificialGraphs();
void SetGraphParams();

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetTemplatePreviewData();

namespace qel {

// The raw method A and B results of the Bland-Altman example, before they become means and
// differences.
const std::array<std::array<double, 2>, BAPairCount>& BARawPairs();

} // namespace qel
