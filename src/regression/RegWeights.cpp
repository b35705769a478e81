#include "regression/RegWeights.h"

#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "graph/VFFileChecks.h"
#include "graphdialogs/BrowserChoice.h"
#include "numeric/CVProfiles.h"
#include "numeric/NumberFormat.h"
#include "regression/RegressionFits.h"
#include "regression/RegressionState.h"
#include "regression/RegressionWindowState.h"
#include "numeric/SmallRoutines.h"
#include "regression/XYErrors.h"
#include "settings/ProcGlobals.h"
#include "numeric/CheckedMath.h"

#include <QFileInfo>

#include <cmath>
#include <stdexcept>

bool WgtPlotShowX = false, WgtPlotShowY = false, WgtPlotLinearMean = true, WgtPlotLinearSD = true,
     WgtPlotZeroOrigin = false, WgtPlotMinorTicks = true, WgtPlotLabels = false, WgtPlotTitle = true;
int WgtPlotCVMax = 20;
double WgtPlotXConstCV = -1, WgtPlotYConstCV = -1;

namespace qel {

TWeightingFunction RegWeighting(const TQELRegressionParams& R, int Which)
{
    TWeightingFunction w;
    if (Which == 1) {
        w = { R.WXB1, R.WXB2, R.WXB3, R.WXJ, R.WXModel, R.WXPara, R.WXRepAdj, R.WXTime, R.WXFile };
    } else {
        w = { R.WYB1, R.WYB2, R.WYB3, R.WYJ, R.WYModel, R.WYPara, R.WYRepAdj, R.WYTime, R.WYFile };
    }
    return w;
}

void SetRegWeighting(TQELRegressionParams& R, int Which, const TWeightingFunction& W)
{
    if (Which == 1) {
        R.WXB1 = W.B1, R.WXB2 = W.B2, R.WXB3 = W.B3, R.WXJ = W.J;
        R.WXModel = W.Model, R.WXPara = W.Para, R.WXRepAdj = W.RepAdj, R.WXTime = W.Time,
        R.WXFile = W.FileName;
    } else {
        R.WYB1 = W.B1, R.WYB2 = W.B2, R.WYB3 = W.B3, R.WYJ = W.J;
        R.WYModel = W.Model, R.WYPara = W.Para, R.WYRepAdj = W.RepAdj, R.WYTime = W.Time,
        R.WYFile = W.FileName;
    }
}

bool WeightingChanged(const TWeightingFunction& W, const TQELRegressionParams& R, int Which)
{
    const TWeightingFunction s = RegWeighting(R, Which);
    const auto differs = [](double a, double b) { return !(a == b); };
    if (W.Model != s.Model || (W.Model < 3 && W.Para != s.Para) || W.RepAdj != s.RepAdj)
        return true;
    if (differs(W.Time, s.Time) || W.FileName != s.FileName || differs(W.B1, s.B1))
        return true;
    if (W.Model != 6 && W.Model != 7 && differs(W.B2, s.B2))
        return true;
    if (W.Model == 4 && differs(W.B3, s.B3))
        return true;
    return differs(W.J, s.J);
}

QString ParaFormula(int Para, QChar Var)
{
    const QString v(Var);
    if (Para < 0)
        return QStringLiteral("Var(%1) = B1*(B2 \u2013 %1)**J.  ").arg(v);
    if (Para > 0)
        return QStringLiteral("Var(%1) = B1*(B2 + %1)**J.  ").arg(v);
    return QStringLiteral("Var(%1) = (B1 + B2*%1)**J.  ").arg(v);
}

QString ParaCaption(int Para, QChar Var)
{
    // "Var(X) = " and the trailing ".  " of the formula.
    return QStringLiteral("V = ") + ParaFormula(Para, Var).mid(9).chopped(3);
}

WeightingDisplay WeightingDisplayFor(const TWeightingFunction& W, QChar Var, const QString& stamp)
{
    WeightingDisplay d;
    const bool file = !W.FileName.isEmpty();
    const int model = W.Model < 2 ? 2 : W.Model;
    const QString v(Var);
    const QString f3 = QStringLiteral("Var(%1) = B1 + B2*(%1**J).  ").arg(v);
    d.F2Caption = ParaCaption(model == 2 ? W.Para : 0, Var);
    d.ParaLabelEnabled = model == 2;
    d.ParaSpinEnabled = model == 2 && !file;
    switch (model) {
    case 2:
        d.Checked = 2;
        d.F3Enabled = d.F4Enabled = !file;
        d.Formula = ParaFormula(W.Para, Var);
        break;
    case 3:
        d.Checked = 3;
        d.F2Enabled = d.F4Enabled = !file;
        d.Formula = f3;
        break;
    case 4:
        d.Checked = 4;
        d.F2Enabled = d.F3Enabled = !file;
        d.Formula = QStringLiteral("Var(%1) = B1 + B2*%1 + B3*(%1**J).  ").arg(v);
        d.B3Shown = d.JAtB3 = true;
        break;
    case 9:
        d.Checked = 2;
        d.F3Enabled = d.F4Enabled = false;
        d.Formula = ParaFormula(0, Var);
        break;
    default:
        d.Checked = 3;
        d.F2Enabled = d.F4Enabled = false;
        d.Formula = f3;
        break;
    }
    if (file) {
        d.Mode1
            = d.Formula + QStringLiteral("Parameters extracted at ") + stamp + QStringLiteral(" from file,");
        d.Mode2 = W.FileName;
        d.EditsEnabled = false;
    } else {
        d.Mode1 = d.Formula + QStringLiteral("Manual parameter entry mode.");
    }
    const auto fmt = [](int places, double x) {
        return x == 0 ? QStringLiteral("0") : FormatToDecimalPosition(places, 2, x).trimmed();
    };
    if (model == 7) {
        d.B1Text = QStringLiteral("0");
        d.B2Text = fmt(12, W.B1);
        d.B3Text = QStringLiteral("0");
    } else {
        d.B1Text = fmt(12, W.B1);
        d.B2Text = fmt(12, W.B2);
        d.B3Text = fmt(12, W.B3);
    }
    d.JText = fmt(9, W.J);
    return d;
}

int WeightingFromFile(const QString& path, const QString& dataType, double Low, double High, double now,
    TWeightingFunction& W, QString& fileDataType, bool& taken)
{
    taken = false;
    fileDataType = dataType;
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext != QStringLiteral("KXD") && ext != QStringLiteral("KXS"))
        return 4;
    double cuMin = 0, cuMax = 0;
    int rep = 0, index = 0;
    if (!VFPredErrorValid(path, fileDataType, cuMin, cuMax, rep, index))
        return index >= 1 && index <= 4 ? index : 0;
    const int m = ComparisonVF.DefModel;
    const int para = m == 2 ? int(std::lround(ComparisonVF.VFPara[2][4])) : 0;
    TWeightingFunction w = W;
    if (m == 0 || m == 5) {
        w.Model = m;
    } else {
        const WeightingCandidate c = WeightingFromEstimate(m, para, ComparisonVF, Low, High);
        if (c.Code != 0)
            return c.Code == -1 ? 3 : c.Code + 4;
        w.Model = c.Model;
        w.B1 = c.B[0], w.B2 = c.B[1], w.B3 = c.B[2], w.J = c.B[3];
    }
    w.Para = para;
    w.RepAdj = 1;
    w.FileName = path;
    w.Time = now;
    W = w;
    taken = true;
    return 0;
}

QString WeightsMessage(int number, int Which, const QString& fileDataType)
{
    switch (number) {
    case 1:
        return QStringLiteral("Invalid file selection.  The Data Type;\r\r\"") + fileDataType
            + QStringLiteral("\"\r\rdoes not match the Data Type of the regression data.");
    case 2:
        return QStringLiteral("Invalid file selection.  The variance function has not been estimated.");
    case 3:
        return QStringLiteral(
            "Could not read the selected file.  Either it is not a valid variance function file "
            "or it is corrupted.");
    case 4:
        return QStringLiteral(
            "Invalid file type selected.  Files must be a variance function Data or SD file.");
    case 5:
    case 6:
    case 7:
        return WeightingMessage(number - 4, Which == 1 ? 4 : 5);
    default:
        return QString();
    }
}

bool WeightsMessageIsError(int number)
{
    return number >= 1 && number <= 4;
}

bool WeightsWorkNeeded(bool XValid, bool YValid, bool XChanged, bool YChanged, const OfferedFits& o)
{
    return (!XValid && (o.WLSxy || o.Deming)) || (!YValid && (o.WLSyx || o.Deming)) || (XValid && !o.WLSxy)
        || (YValid && !o.WLSyx) || (XValid && YValid && !o.Deming) || (XValid && o.WLSxy && XChanged)
        || (YValid && o.WLSyx && YChanged);
}

namespace {

void ClearWeighted(int Which)
{
    TQELRegressionParams& R = RegParams;
    InitRegressionParams(R, Which == 1 ? 2 : 3);
    if (Which == 1)
        R.WXSlope = R.WXIntercept = R.WXSESlope = R.WXSEIntercept = RegNotAvailable;
    else
        R.WYSlope = R.WYIntercept = R.WYSESlope = R.WYSEIntercept = RegNotAvailable;
    R.WXYSlope = R.WXYIntercept = R.WXYSESlope = R.WXYSEIntercept = RegNotAvailable;
    MarkRegionMissing(Which == 1 ? 4 : 3);
    MarkRegionMissing(5);
}

void Refit(int Which, const TWeightingFunction& W, double now)
{
    InitRegressionParams(RegParams, Which == 1 ? 2 : 3);
    TWeightingFunction stored = W;
    if (stored.FileName.isEmpty() || stored.Time < 1)
        stored.Time = now;
    SetRegWeighting(RegParams, Which, stored);
    try {
        if (Which == 1)
            WeightedXY();
        else
            WeightedYX();
    } catch (const EMathError&) {
        if (Which == 1)
            WeightedXYFailure();
        else
            WeightedYXFailure();
    }
}

} // namespace

bool ApplyRegWeights(const TWeightingFunction& X, const TWeightingFunction& Y, bool XValid, bool YValid,
    bool XChanged, bool YChanged, double now)
{
    if (!XValid)
        ClearWeighted(1);
    if (!YValid)
        ClearWeighted(2);
    bool fitted = false;
    if (XValid && XChanged) {
        Refit(1, X, now);
        fitted = true;
    }
    if (YValid && YChanged) {
        Refit(2, Y, now);
        fitted = true;
    }
    if (XValid && YValid && (XChanged || YChanged)) {
        try {
            XYErrors();
        } catch (const EMathError&) {
            XYErrorsFailure();
        }
        fitted = true;
    }
    return fitted;
}

void RegPlotExtents(double& xmax, double& ymax)
{
    const TQELRegressionParams& R = RegParams;
    const double uMin = EstimationSets.UMin, uMax = EstimationSets.UMax;
    xmax = uMax;
    ymax = VMax;
    // A comparison with a number that is not a number keeps the current value.
    const auto raise = [](double& m, double v) {
        if (v > m)
            m = v;
    };
    const auto line = [&](double& m, double slope, double intercept, double hi, double lo) {
        raise(m, slope * hi + intercept);
        raise(m, slope * lo + intercept);
    };
    line(ymax, R.Slopeyx, R.Interceptyx, uMax, uMin);
    if (R.Slopexy < 1e29)
        line(xmax, R.Slopexy, R.Interceptxy, VMax, VMin);
    if (R.WYJ != 0 && R.WYSlope < 1e29)
        line(ymax, R.WYSlope, R.WYIntercept, uMax, uMin);
    if (R.WXJ != 0 && R.WXSlope < 1e29)
        line(xmax, R.WXSlope, R.WXIntercept, VMax, VMin);
    if (R.WYJ != 0 && R.WXJ != 0 && R.WXYSlope < 1e29)
        line(ymax, R.WXYSlope, R.WXYIntercept, uMax, uMin);
    raise(ymax, VMax + 0.1 * VMin);
    raise(xmax, uMax + 0.1 * uMin);
    xmax = std::min(xmax, 1e7);
    ymax = std::min(ymax, 1e7);
}

RegFitsOffered OfferedAfterWeights()
{
    const TQELRegressionParams& R = RegParams;
    RegFitsOffered o;
    o.OLSxy = R.Slopexy < 1e29;
    o.WLSyx = R.WYJ != 0 && R.WYSlope < 1e29;
    o.WLSxy = R.WXJ != 0 && R.WXSlope < 1e29;
    o.XYError = R.WYJ != 0 && R.WXJ != 0 && R.WXYSlope < 1e29;
    for (int m = 1; m <= 5 && o.FirstRegion == 0; ++m)
        if (RegCRLimits[1][m][1] < 1e249)
            o.FirstRegion = m;
    return o;
}

void ResetRegViewForWeights(RegressionWindowState& S)
{
    S.KSPending = true;
    for (int m = 1; m <= 5; ++m) {
        S.RegShowLine(m) = m == 1;
        S.CRShowRegion(m) = false;
    }
    S.RegNumLines() = 1;
    S.CRNumRegions() = 0;
    for (int k = 1; k <= 2; ++k) {
        S.XManual(k) = false;
        S.YManual(k) = false;
        S.TableX(k) = S.TableY(k) = RegUnplaced;
        S.LabelX(k) = S.LabelY(k) = RegUnplaced;
        for (int i = 1; i <= 5; ++i) {
            S.IDX(k, i) = S.IDY(k, i) = RegUnplaced;
            S.IDFit(k, i) = 0;
        }
    }
}

void RegViewAfterWeights(RegressionWindowState& S, const RegFitsOffered& offered)
{
    double xmax = 0, ymax = 0;
    RegPlotExtents(xmax, ymax);
    TAxisParams& A = PlotAxes[0];
    if (A.Flag) {
        ScaleAxisRecord(A, 1, AxisScaling::Linear, -1, std::max(xmax, ymax));
        SaveAxisParams(A);
    } else {
        ScaleAxisRecord(A, 1, AxisScaling::Linear, -1, xmax);
        ScaleAxisRecord(A, 2, AxisScaling::Linear, -1, ymax);
    }
    S.RegManualAxes = PlotAxes[0];
    S.CRManualAxes = PlotAxes[2];
    S.RegPointsInRange() = EstimationSets.NSets;
    S.RegDataSize() = SymbolSizeForCount(EstimationSets.NSets);
    if (offered.FirstRegion > 0) {
        S.CRShowRegion(offered.FirstRegion) = true;
        S.CRNumRegions() = 1;
    }
    for (int m = 1; m <= 5; ++m)
        S.FitChecked[m] = m == 1;
}

bool SetWeightPlotOptions(const TWeightingFunction& X, const TWeightingFunction& Y, bool XValid, bool YValid)
{
    const double uMin = EstimationSets.UMin, uMax = EstimationSets.UMax;
    WgtPlotXConstCV = -1;
    WgtPlotYConstCV = -1;
    WgtPlotShowY = YValid;
    WgtPlotShowX = XValid;
    const double hi = std::max(uMax, VMax);
    const double lo = std::min(std::max(uMin, uMax / 1000000), std::max(VMin, VMax / 1000000));
    const double ratio = hi / lo;
    const auto copy = [](int which, const TWeightingFunction& w) {
        TWeightingFunction f = RegWeighting(RegWeightParams, which);
        f.B1 = w.B1, f.B2 = w.B2, f.B3 = w.B3, f.J = w.J;
        f.Model = w.Model, f.Para = w.Para, f.RepAdj = w.RepAdj;
        SetRegWeighting(RegWeightParams, which, f);
    };
    int cvMax = 0;
    if (YValid) {
        copy(2, Y);
        cvMax = ChooseWeightCVAxisMax(RegWeightParams, 2, WgtPlotYConstCV, VMin, VMax);
    }
    if (XValid) {
        copy(1, X);
        cvMax = std::max(cvMax, ChooseWeightCVAxisMax(RegWeightParams, 1, WgtPlotXConstCV, uMin, uMax));
    }
    WgtPlotCVMax = cvMax;
    WgtPlotLinearMean = !(ratio > 100);
    WgtPlotLinearSD = true;
    WgtPlotZeroOrigin = std::isnan(ratio) || ratio >= 6;
    WgtPlotLabels = XValid && YValid;
    WgtPlotMinorTicks = true;
    WgtPlotTitle = true;
    return ratio >= 2 && ratio < 6;
}

} // namespace qel
