/*
 * Holds the example data and drawing settings behind the template previews as global variables.
 * SetArtificialGraphs fills the data sets from constants and derives the bell curves and the mean
 * and difference pairs; SetGraphParams sets the options that go with them. Both write fixed
 * values, so they can be called again to undo changes to what they cover. Until they have run,
 * most data arrays are zero and the title is empty. The reset at the end covers all of the
 * variables.
 */
#include "templates/TemplatePreviewData.h"

#include "platform/ProgramState.h"

#include <cmath>

int ArtVFCount = 3;
std::array<TArtVF, 3> ArtVF {};
TArtExtremes ArtExtremes {};

QString ArtHistSetID;
QString ArtHistN;
// One more entry than there are bins: bin i lies between bounds i and i + 1.
std::array<double, ArtHistBins + 1> ArtHistBounds {};
std::array<int, ArtHistBins> ArtHistCounts {};
QString ArtHistMin, ArtHistMax, ArtHistMean, ArtHistSD, ArtHistCV;

double BVMean = 66.7;
double BVPeakScale = 0.85;
// Derived by SetBVCurves from BVMean and BVPeakScale, so it stays 0 until that has run and does
// not follow later changes of the two by itself.
double BVPeak = 0;
std::array<TBVCurve, BVCurveCount> BVCurves {};
std::array<int, BVRegionCount> BVRegionColors { 1, 2, 3, 2, 3, 3 };
std::array<std::array<double, 4>, BVPointerCount> BVPointers {};

std::array<double, RegPairCount> RegX {}, RegY {};
std::array<double, 3> RegIntercepts {}, RegSlopes {};

namespace TemplatePreview {
// Used in two stages by SetArtificialGraphs: first the raw results of the two methods, then their
// mean and difference in the same places.
std::array<double, BAPairCount> BAMeans {}, BADiffs {};
} // namespace TemplatePreview

// The starting values agree with SetGraphParams except for the title, GTCVCI, GTRefLine and
// GTRefMarks, which that function sets or switches on.
bool GTLinear = false, GTLinearModel = false;
QString GTTitle;
bool GTVarCI = false, GTSDCI = false, GTCVCI = false;
int GTVarCIStyle = 1, GTSDCIStyle = 1, GTCVCIStyle = 0;
bool GTRefLine = false, GTRefMarks = false;
int GTCVMax = 20, GTRefMarkSize = 30, GTAdjustRep = 1, GTMeanArrowSize = 20, GTPointerWidth = 6;
double GTRefLinePos = 5.0, GTRef1 = 0.25, GTRef2 = 2.5, GTRange1 = 0.01, GTRange2 = 10.0;
// Neither SetGraphParams nor SetArtificialGraphs touches these sizes and the style, so a changed
// value outlasts both calls.
int GTVarDataSize = 8, GTSDDataSize = 8, GTCVDataSize = 8, GTDataStyle = 0;

// From here on the variables describe the drawing in progress, not the example. The two set-up
// functions leave them alone, and whoever changes one for a single drawing has to put it back.
int GTKind = 1;
QChar GTDecChar = QLatin1Char('.');
bool GTOnScreen = true, GTPrinting = false, GTBVBlackPrint = false;
TGTLayout GTLayout {};
double GTLabelX = 0, GTLabelY = 0;
int BiolShadeLayers = 0, BiolBlackShadeLayers = 0;
int BiolSlotCount = 3;
bool BiolSwapSlots = false;
std::array<int, BVRegionCount> BiolClasses {}, BiolBlackClasses {};

namespace {

using Pair = std::array<double, 2>;

// The regression example: three given pairs, 165 from a seeded generator close to Y = X, two given.
const Pair RegPairs[RegPairCount] = {
    { 3.44068767386, 3.31893950826 },
    { 3.93651916394, 4.01817417747 },
    { 5.3968620104, 5.1847841459 },
    { 8.958615, 9.732219 },
    { 10.890392, 11.483968 },
    { 10.801367, 9.918011 },
    { 5.180296, 5.165296 },
    { 7.098465, 7.784890 },
    { 7.976074, 8.577451 },
    { 4.125648, 3.676233 },
    { 6.082040, 6.689081 },
    { 12.312162, 13.790103 },
    { 1.819612, 1.737008 },
    { 1.627844, 1.583308 },
    { 9.235831, 9.872279 },
    { 10.708788, 9.889233 },
    { 7.642804, 7.397411 },
    { 1.131404, 0.954231 },
    { 5.756911, 5.750322 },
    { 1.548820, 1.007095 },
    { 7.727206, 8.301514 },
    { 2.644173, 2.725320 },
    { 11.115830, 10.989375 },
    { 3.353006, 2.578786 },
    { 9.404306, 9.238843 },
    { 11.787621, 11.048767 },
    { 8.269109, 8.142349 },
    { 6.533341, 7.381679 },
    { 3.293433, 3.240628 },
    { 6.144724, 6.090450 },
    { 7.445737, 8.295700 },
    { 1.785416, 1.820736 },
    { 8.568912, 8.554105 },
    { 12.791906, 13.034467 },
    { 1.495200, 1.725838 },
    { 3.680915, 4.111013 },
    { 7.127575, 6.491523 },
    { 7.287015, 7.459298 },
    { 4.274286, 4.470812 },
    { 5.902104, 6.678522 },
    { 7.007986, 7.123258 },
    { 4.070312, 4.083117 },
    { 7.525884, 8.454325 },
    { 5.568128, 5.879466 },
    { 4.541758, 4.969593 },
    { 1.282409, 2.046523 },
    { 10.643100, 10.311540 },
    { 9.191040, 7.993151 },
    { 4.911048, 3.997265 },
    { 1.213960, 1.030753 },
    { 10.987391, 10.852623 },
    { 12.398227, 12.044345 },
    { 4.338832, 4.714276 },
    { 6.943172, 7.010248 },
    { 1.055727, 0.814097 },
    { 4.739571, 4.523245 },
    { 9.848473, 8.689962 },
    { 11.225886, 10.076398 },
    { 11.110574, 12.422345 },
    { 6.599278, 6.243847 },
    { 1.546654, 1.163452 },
    { 12.430591, 12.853784 },
    { 8.619585, 8.457911 },
    { 8.577621, 8.528033 },
    { 1.167013, 1.246354 },
    { 9.571875, 9.788419 },
    { 12.091319, 11.913212 },
    { 9.647912, 9.565446 },
    { 2.826902, 2.722755 },
    { 12.132948, 11.146631 },
    { 2.718535, 2.784480 },
    { 1.644537, 1.947081 },
    { 12.140424, 11.972805 },
    { 6.493781, 6.378281 },
    { 1.912898, 2.241701 },
    { 9.662052, 9.284621 },
    { 10.171160, 11.075233 },
    { 1.623979, 0.912150 },
    { 3.467049, 3.230262 },
    { 3.732646, 3.707496 },
    { 10.623650, 10.491430 },
    { 10.408749, 11.672886 },
    { 7.731464, 7.441625 },
    { 6.278223, 5.635595 },
    { 12.518380, 12.363208 },
    { 2.560837, 2.207719 },
    { 3.686871, 3.739693 },
    { 2.699576, 2.831752 },
    { 9.046147, 8.318985 },
    { 3.827555, 3.630874 },
    { 2.554614, 2.613110 },
    { 2.348710, 1.983550 },
    { 7.621904, 6.814539 },
    { 10.143452, 10.913119 },
    { 2.405574, 2.635305 },
    { 7.059311, 7.117895 },
    { 11.817876, 12.451748 },
    { 7.345473, 7.429618 },
    { 4.155568, 4.678691 },
    { 10.322916, 9.376595 },
    { 7.901455, 8.614437 },
    { 8.589777, 8.040748 },
    { 1.476879, 1.244677 },
    { 10.267528, 9.985469 },
    { 6.723340, 6.534549 },
    { 12.209262, 11.759042 },
    { 7.127461, 6.626039 },
    { 1.557525, 1.251697 },
    { 8.484373, 8.561867 },
    { 5.093864, 5.684105 },
    { 3.721895, 4.370215 },
    { 3.443837, 2.625404 },
    { 9.168811, 9.819708 },
    { 2.428627, 2.797428 },
    { 1.466843, 1.698471 },
    { 3.466866, 4.091622 },
    { 11.417018, 12.418209 },
    { 11.217232, 11.182225 },
    { 4.042784, 3.986149 },
    { 10.723001, 11.569505 },
    { 10.338939, 10.609651 },
    { 3.818557, 3.529996 },
    { 8.635327, 9.393631 },
    { 2.570546, 2.639319 },
    { 2.660572, 2.549468 },
    { 4.524855, 4.712058 },
    { 4.967875, 5.483997 },
    { 9.490528, 9.998457 },
    { 11.087408, 10.074910 },
    { 3.771452, 3.420105 },
    { 10.836788, 9.907341 },
    { 5.804698, 6.215283 },
    { 11.466896, 11.140033 },
    { 8.828426, 10.129738 },
    { 10.063946, 10.709617 },
    { 7.308748, 8.455624 },
    { 10.404493, 10.112683 },
    { 9.946590, 9.952862 },
    { 7.801996, 7.587829 },
    { 9.209564, 9.260923 },
    { 11.772849, 12.115287 },
    { 4.179562, 4.733645 },
    { 12.515819, 12.137317 },
    { 8.469379, 8.543912 },
    { 6.352770, 5.857373 },
    { 2.620387, 2.609630 },
    { 2.157261, 2.045172 },
    { 5.403068, 5.304392 },
    { 7.543108, 7.681395 },
    { 5.293450, 5.079190 },
    { 2.090173, 2.182687 },
    { 9.555373, 11.273389 },
    { 1.544932, 1.851932 },
    { 7.603191, 7.606610 },
    { 10.263149, 10.432148 },
    { 4.542544, 4.934570 },
    { 7.957676, 8.344033 },
    { 12.440771, 12.445118 },
    { 7.659522, 7.507171 },
    { 9.350191, 9.465338 },
    { 1.653440, 1.819822 },
    { 10.600877, 10.229162 },
    { 9.813426, 9.523237 },
    { 7.583444, 7.976917 },
    { 6.329976, 5.055485 },
    { 4.840155, 5.647592 },
    { 4.948834, 4.973963 },
    { 3.839047, 3.439709 },
    { 11.22467687, 13.40781245 },
    { 12.8356715, 14.94209305 },
};

// The Bland-Altman example as method A and method B results.
const std::array<Pair, BAPairCount> BAPairs = { {
    { 80.28, 77.44 },
    { 91.85, 93.75 },
    { 125.92, 120.97 },
    { 97.32, 97.73 },
    { 148.36, 151.20 },
    { 101.61, 102.57 },
    { 129.40, 134.07 },
    { 163.66, 167.70 },
    { 61.34, 62.19 },
    { 102.15, 97.76 },
    { 95.18, 94.61 },
    { 92.43, 92.72 },
    { 58.38, 60.91 },
    { 64.90, 67.43 },
    { 143.79, 140.20 },
    { 119.48, 117.64 },
    { 147.10, 147.47 },
    { 102.70, 107.38 },
    { 123.80, 124.94 },
    { 90.44, 92.99 },
    { 84.42, 87.11 },
    { 105.17, 107.46 },
    { 119.42, 113.74 },
    { 164.90, 171.64 },
    { 57.72, 59.55 },
    { 124.12, 126.18 },
    { 55.35, 54.32 },
    { 99.50, 100.18 },
    { 169.93, 173.20 },
    { 123.40, 123.15 },
    { 169.89, 171.53 },
    { 108.49, 112.89 },
    { 127.05, 122.69 },
    { 144.72, 148.26 },
    { 106.58, 105.40 },
    { 118.32, 121.68 },
    { 93.29, 88.31 },
    { 130.72, 133.19 },
    { 175.05, 171.21 },
    { 156.80, 159.26 },
    { 109.80, 108.67 },
    { 170.86, 175.17 },
    { 56.42, 56.34 },
    { 168.64, 171.45 },
    { 82.67, 87.54 },
    { 105.57, 106.08 },
    { 52.12, 57.95 },
    { 129.56, 126.85 },
    { 139.23, 139.36 },
    { 143.07, 142.23 },
    { 103.59, 98.65 },
    { 78.51, 73.15 },
    { 86.72, 88.18 },
    { 101.45, 104.21 },
    { 131.03, 131.94 },
} };

// Builds one example set from means and standard deviations. Both lists need nsets entries, at
// least one, and must fit the arrays in TArtVF, since nothing here checks their length.
TArtVF MakeVF(double nsets, double umin, double umax, double style, std::initializer_list<double> means,
    std::initializer_list<double> sds, std::array<double, 3> para, std::array<double, 6> covar)
{
    TArtVF vf;
    vf.NSets = nsets;
    vf.UMin = umin;
    vf.UMax = umax;
    vf.ModelSwitch = 0;
    vf.Style = style;
    std::size_t i = 0;
    for (double m : means)
        vf.Means[i++] = m;
    i = 0;
    // Standard deviations come in, but variances are stored: 0.8 becomes 0.64.
    for (double s : sds)
        vf.Vars[i++] = s * s;
    // The extremes are taken from the first and last set without a search, so the deviations must
    // be listed in rising order. With nsets 8 the last index is 7.
    vf.VMin = vf.Vars[0];
    vf.VMax = vf.Vars[static_cast<std::size_t>(nsets) - 1];
    vf.Para = para;
    vf.Covar = covar;
    return vf;
}

// Computes the bell curves around BVMean, each with its own spread but the same area. The peak
// height is BVPeak divided by the spread, so a wider curve is lower in proportion.
void SetBVCurves()
{
    const double mu = BVMean;
    const double sdb = mu * 5 / 100;
    // Independent spreads add as squares: 4% or 8% of the mean is combined with the 5% of the
    // first curve. For a mean of 66.7 the three come to 3.335, about 4.27 and about 6.29. There
    // are three entries, so BVCurveCount must not go beyond that.
    const std::array<double, 3> sds = { sdb, std::sqrt(std::pow(4 * mu / 100, 2) + std::pow(mu / 20, 2)),
        std::sqrt(std::pow(8 * mu / 100, 2) + std::pow(mu / 20, 2)) };
    // The factor mu / 20 equals the first spread, so the first curve peaks at exactly BVPeakScale,
    // 0.85. For 66.7 BVPeak is 2.83475, and the second curve peaks at about 2.83475 / 4.27 = 0.66.
    BVPeak = BVPeakScale * mu / 20;
    for (std::size_t k = 0; k < BVCurves.size(); ++k) {
        const double s = sds[k];
        // Each curve covers 3.5 spreads on both sides in 400 steps, which makes 401 points. The
        // first runs from 55.0275 to 78.3725 in steps of about 0.058.
        const double lo = mu - 3.5 * s, hi = mu + 3.5 * s;
        const double a = BVPeak / s, m = 2 * s * s, step = (hi - lo) / 400;
        TBVCurve& c = BVCurves[k];
        // Y is shifted by one against X: the height at X[i] is in Y[i + 1], and Y[0] repeats the
        // height at the left end. Y therefore needs 402 places where X needs 401. The middle
        // point, j = 201, lies on the mean and gets the full height a.
        c.Y[0] = a / std::exp((lo - mu) * (lo - mu) / m);
        for (int j = 1; j <= 401; ++j) {
            const double x = lo + (j - 1) * step;
            c.X[static_cast<std::size_t>(j - 1)] = x;
            c.Y[static_cast<std::size_t>(j)] = a / std::exp((x - mu) * (x - mu) / m);
        }
    }
}

} // namespace

namespace qel {

// Gives the untouched results of the two methods; SetArtificialGraphs converts only its own
// copies, so these stay raw.
const std::array<std::array<double, 2>, BAPairCount>& BARawPairs()
{
    return BAPairs;
}

} // namespace qel

// Refills the example data from constants. Nothing is added to earlier content, so a repeated call
// gives the same result as long as BVPeakScale, which is used but not set here, is unchanged.
void SetArtificialGraphs()
{
    ArtVF[0] = MakeVF(8, 0.0212, 15.26, 2, { 0.0212, 0.0543, 0.139, 0.356, 0.91, 2.33, 5.96, 15.26 },
        { 0.00365, 0.00462, 0.008256, 0.0175, 0.0422, 0.1095, 0.276, 0.8 },
        { 0.004117959365096283, 0.0519777690949434, 2.1423045883561196 },
        { 5.1048246822468e-07, 7.43039925864501e-06, 0.00278533979389021, 1.45067474444449e-06,
            3.618440981023197e-05, 0.00012002942385508093 });
    ArtVF[1] = MakeVF(7, 0.01207, 8.0, 5, { 0.01207, 0.023, 0.0655, 0.2223, 1.098, 3.7276, 8.0 },
        { 0.00137, 0.0014, 0.002, 0.005335, 0.02534, 0.11, 0.26 },
        { 0.0036754405936235486, 0.041538980961683944, 2.429689372648971 },
        { 6.7094343302578e-07, 1.039535831049813e-05, 0.006693834032412887, 2.26347701335021e-06,
            6.557138515899981e-05, 0.00023871794566441426 });
    ArtVF[2] = MakeVF(5, 0.01456, 9.54, 0, { 0.01456, 0.045, 0.0954, 1.757, 9.54 },
        { 0.002, 0.002425, 0.00363, 0.03514, 0.1715 },
        { 0.0013720059688220089, 0.017005369884336832, 1.9388055123180743 },
        { 2.7966552953966e-07, 6.87146756004072e-06, 0.009704363048288395, 1.25687175930396e-06,
            5.149892845381361e-05, 0.00024182726392365524 });
    // Written out by hand from the three sets above: the lowest and highest mean, 0.01207 and
    // 15.26, then the lowest and highest variance, 0.00137 squared and 0.8 squared. A change to a
    // set has to be carried over here.
    ArtExtremes = { 0.01207, 15.26, 1.8769e-06, 0.64 };

    ArtHistSetID = QStringLiteral("QC #1");
    ArtHistN = QStringLiteral("123");
    // Bins are one unit wide and centred on whole numbers: the first runs from 64.5 to 65.5, and
    // the fullest, with 27 results, from 71.5 to 72.5.
    ArtHistBounds[0] = 64.5;
    for (int i = 0; i < ArtHistBins; ++i)
        ArtHistBounds[static_cast<std::size_t>(i + 1)] = ArtHistBounds[static_cast<std::size_t>(i)] + 1;
    // The counts add up to 123, the number given as text in ArtHistN; changing one means changing
    // the other.
    ArtHistCounts = { 0, 0, 4, 2, 9, 9, 24, 27, 14, 11, 8, 4, 3, 3, 3, 1, 0, 1, 0, 0, 0 };
    // These texts are emptied, not worked out from the counts, so whatever an earlier preview left
    // in them is gone.
    ArtHistMin.clear();
    ArtHistMax.clear();
    ArtHistMean.clear();
    ArtHistSD.clear();
    ArtHistCV.clear();

    // Has to be set before SetBVCurves, which takes the centre and all spreads from it.
    BVMean = 66.7;
    SetBVCurves();
    BVRegionColors = { 1, 2, 3, 2, 3, 3 };
    BVPointers = { { { 78.0, 0.353, 72.5, 0.18 }, { 82.0, 0.153, 78.18, 0.033 } } };

    for (int i = 0; i < RegPairCount; ++i) {
        RegX[static_cast<std::size_t>(i)] = RegPairs[i][0];
        RegY[static_cast<std::size_t>(i)] = RegPairs[i][1];
    }
    // Constants, not a fit made here: new values in RegPairs would leave the intercepts and slopes
    // as they are.
    RegIntercepts = { 0.01848, -0.059157, -0.018432 };
    RegSlopes = { 0.976, 1.05152, 1.016 };

    for (std::size_t i = 0; i < BAPairs.size(); ++i) {
        TemplatePreview::BAMeans[i] = BAPairs[i][0];
        TemplatePreview::BADiffs[i] = BAPairs[i][1];
    }
    for (std::size_t i = 0; i < BAPairs.size(); ++i) {
        // Both results are read before either is overwritten, because the output goes into the
        // same two arrays. The first pair, 80.28 and 77.44, becomes mean 78.86 and difference
        // -2.84; the sign is second method minus first. This loop relies on the copy just above
        // it, as a second pass over converted values would give nonsense.
        const double a = TemplatePreview::BAMeans[i], b = TemplatePreview::BADiffs[i];
        TemplatePreview::BAMeans[i] = (a + b) / 2;
        TemplatePreview::BADiffs[i] = b - a;
    }
}

// Puts the graph options back to those of the example, whatever graph was set up before. Only
// options are written here; the data come from SetArtificialGraphs, and the data sizes, the kind
// and the output flags keep their values.
void SetGraphParams()
{
    ArtVFCount = 3;
    GTLinear = false;
    GTLinearModel = false;
    GTTitle = QStringLiteral("Example graph for designing Templates");
    GTVarCI = false;
    GTSDCI = false;
    // Of the three CI switches only this one is on, so the example has its interval on the CV
    // graph and none on the other two.
    GTCVCI = true;
    GTVarCIStyle = 1;
    GTSDCIStyle = 1;
    GTCVCIStyle = 0;
    GTRefLine = true;
    GTRefMarks = true;
    GTCVMax = 20;
    GTRefMarkSize = 30;
    GTAdjustRep = 1;
    GTMeanArrowSize = 20;
    GTPointerWidth = 6;
    GTRefLinePos = 5.0;
    GTRef1 = 0.25;
    GTRef2 = 2.5;
    GTRange1 = 0.01;
    GTRange2 = 10.0;
}

// Names every changeable variable defined above. A new one has to be added to this list as well,
// or the reset will not know about it and its value will carry over.
QEL_STATE_RESET(ResetTemplatePreviewData, ArtVFCount, ArtVF, ArtExtremes, ArtHistSetID, ArtHistN,
    ArtHistBounds, ArtHistCounts, ArtHistMin, ArtHistMax, ArtHistMean, ArtHistSD, ArtHistCV, BVMean,
    BVPeakScale, BVPeak, BVCurves, BVRegionColors, BVPointers, RegX, RegY, RegIntercepts, RegSlopes,
    TemplatePreview::BAMeans, TemplatePreview::BADiffs, GTLinear, GTLinearModel, GTTitle, GTVarCI, GTSDCI,
    GTCVCI, GTVarCIStyle, GTSDCIStyle, GTCVCIStyle, GTRefLine, GTRefMarks, GTCVMax, GTRefMarkSize,
    GTAdjustRep, GTMeanArrowSize, GTPointerWidth, GTRefLinePos, GTRef1, GTRef2, GTRange1, GTRange2,
    GTVarDataSize, GTSDDataSize, GTCVDataSize, GTDataStyle, GTKind, GTDecChar, GTOnScreen, GTPrinting,
    GTBVBlackPrint, GTLayout, GTLabelX, GTLabelY, BiolShadeLayers, BiolBlackShadeLayers, BiolSlotCount,
    BiolSwapSlots, BiolClasses, BiolBlackClasses)
