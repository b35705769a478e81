/*
 * Moves the regression settings between the file's globals and the window's working copy, and
 * judges axis layouts and fits for display. SetDesignVars fills the copy and keeps RegParams in
 * RegParamsCopy, so it must run before CloseRegressionWindow, which either restores those
 * parameters or, after RegSettingsChanged finds a difference, stores the copy through
 * UpdateRegVars. The weights are compared in RegParams itself, not in the working copy.
 */
#include "regression/RegressionWindowState.h"

#include "regression/RegressionResiduals.h"
#include "regression/RegressionState.h"
#include "settings/ProcGlobals.h"

#include <cmath>

namespace qel {

// Any Axis other than 1 reads the Y half: b is 8, so its NTick comes from Values[11]. The list
// must keep the member order of RegAxisLayout.
RegAxisLayout AxisLayoutOf(const TAxisParams& Record, int Axis)
{
    const int b = Axis == 1 ? 0 : 8;
    const auto& v = Record.Values;
    return { v[b + 1], v[b + 2], v[b + 3], v[b + 4], v[b + 5], v[b + 6], v[b + 7], v[b + 8] };
}

void SetAxisLayout(TAxisParams& Record, int Axis, const RegAxisLayout& L)
{
    const int b = Axis == 1 ? 0 : 8;
    auto& v = Record.Values;
    v[b + 1] = L.Min;
    v[b + 2] = L.MinS;
    v[b + 3] = L.NTick;
    v[b + 4] = L.TickI;
    v[b + 5] = L.TickS;
    v[b + 6] = L.MTicks;
    v[b + 7] = L.NumD;
    v[b + 8] = L.NDec;
}

double LayoutStart(const RegAxisLayout& L)
{
    return L.Min * std::pow(10.0, L.MinS);
}

// Min 2, MinS 0, NTick 4, TickI 5 and TickS -1 give 2 + 4 x 0.5 = 4.
double LayoutEnd(const RegAxisLayout& L)
{
    return LayoutStart(L) + L.NTick * (L.TickI * std::pow(10.0, L.TickS));
}

bool LayoutDrawable(const RegAxisLayout& L, bool Logarithmic)
{
    if (L.NTick < 1 || L.MTicks < 1)
        return false;
    // On a logarithmic axis MinS and MinS + NTick are the exponents of both ends; the limit keeps
    // them within the range of a double.
    if (Logarithmic)
        return std::abs(L.MinS) < 300 && std::abs(L.MinS + L.NTick) < 300;
    if (L.TickI < 1 || std::abs(L.TickS) > 300 || std::abs(L.MinS) > 300)
        return false;
    // The span can vanish in rounding: a start of 1e20 with five intervals of 1 ends at 1e20 again
    // and is refused.
    const double span = LayoutEnd(L) - LayoutStart(L);
    return std::isfinite(span) && span > 0;
}

RegressionWindowState& RegWindow()
{
    static RegressionWindowState state;
    return state;
}

// Assigns into the same object, so references obtained from RegWindow stay valid.
void ResetRegressionWindowState()
{
    RegWindow() = RegressionWindowState {};
}

void SetDesignVars(RegressionWindowState& S)
{
    RegParamsCopy = RegParams;
    S.RegDesignVars = RegDetailSettings;
    S.RegManualAxes = AxisStore[1];
    S.CRManualAxes = AxisStore[3];
    S.ShowTitleRaw = RegResidTitle;
    S.ShowTitleScaled = RegScaledTitle;
    S.ShowTitleQQ = RegQQTitle;
    S.ResidRefLine = RegResidRefLine;
    S.QQRefLine = RegQQRefLine;
    S.ResidXMinorTicks = RegResidMinorX;
    S.ResidYMinorTicks = RegResidMinorY;
    S.QQXMinorTicks = RegQQMinorX;
    S.QQYMinorTicks = RegQQMinorY;
    S.ResidDataSize = RegResidSymbolSize;
    S.QQDataSize = RegQQSymbolSize;
    // Must be set before the next two lines, which use it as an index; fit 2 takes its zero-origin
    // layout from AxisStore[11].
    S.LRegResType = RegResidualType();
    S.ResidLinearX = RegFitLinearAxis[S.LRegResType];
    S.ResidOriginAllowed = AxisLayoutOf(AxisStore[static_cast<std::size_t>(9 + S.LRegResType)], 1).NTick > 0;
}

namespace {

bool WeightsEqual(const TQELRegressionParams& a, const TQELRegressionParams& b)
{
    return a.WXB1 == b.WXB1 && a.WXB2 == b.WXB2 && a.WXB3 == b.WXB3 && a.WXJ == b.WXJ && a.WXPara == b.WXPara
        && a.WXModel == b.WXModel && a.WXRepAdj == b.WXRepAdj && a.WXTime == b.WXTime && a.WXFile == b.WXFile
        && a.WYB1 == b.WYB1 && a.WYB2 == b.WYB2 && a.WYB3 == b.WYB3 && a.WYJ == b.WYJ && a.WYPara == b.WYPara
        && a.WYModel == b.WYModel && a.WYRepAdj == b.WYRepAdj && a.WYTime == b.WYTime && a.WYFile == b.WYFile;
}

} // namespace

bool RegSettingsChanged(RegressionWindowState& S)
{
    if (!WeightsEqual(RegParams, RegParamsCopy))
        return true;
    const TRegDetailSettings& a = S.RegDesignVars;
    const TRegDetailSettings& b = RegDetailSettings;
    if (a.RegText != b.RegText || a.RegInt != b.RegInt || a.RegReal != b.RegReal || a.RegLimit != b.RegLimit
        || a.RegLimitA != b.RegLimitA || a.RegLimitB != b.RegLimitB || a.RegLimitC != b.RegLimitC
        || a.RegLimitD != b.RegLimitD || a.RegChoice != b.RegChoice)
        return true;
    // The kept-settings flag (the first) is set by the window's OK itself.
    for (int i = 2; i <= 31; ++i)
        if (a.RegFlag[i] != b.RegFlag[i])
            return true;
    if (S.RegManualAxes.Values != AxisStore[1].Values || S.CRManualAxes.Values != AxisStore[3].Values)
        return true;
    // The lists are compared as joined text, so an empty list equals a list holding one empty ID.
    return a.RegListA.join(QChar(10)) != b.RegListA.join(QChar(10))
        || a.RegListB.join(QChar(10)) != b.RegListB.join(QChar(10));
}

void UpdateRegVars(RegressionWindowState& S)
{
    RegDetailSettings = S.RegDesignVars;
    AxisStore[1] = S.RegManualAxes;
    AxisStore[3] = S.CRManualAxes;
}

bool CloseRegressionWindow(RegressionWindowState& S, bool Accepted)
{
    if (!Accepted) {
        RegParams = RegParamsCopy;
        return false;
    }
    // The comparison has to precede UpdateRegVars, which makes both sides equal.
    if (!RegSettingsChanged(S))
        return false;
    // Set in the working copy first, so that UpdateRegVars carries the flag into
    // RegDetailSettings.
    S.RegSettingsSaved() = true;
    UpdateRegVars(S);
    return true;
}

bool RegionAvailable(int m)
{
    return !RegRegionMissing(m);
}

// Weighted fits need a nonzero J for their variable, and Deming needs both. With WYJ = 3 and WXJ =
// 0, fits 4 and 5 are refused for either plot, while fit 3 still depends on its region or slope.
bool FitAvailable(int k, int m)
{
    const TQELRegressionParams& R = RegParams;
    if (k == 2) {
        if ((m == 3 || m == 5) && R.WYJ == 0)
            return false;
        if ((m == 4 || m == 5) && R.WXJ == 0)
            return false;
        return RegionAvailable(m);
    }
    switch (m) {
    case 1:
        return true;
    case 2:
        return RegSlopeAvailable(R.Slopexy);
    case 3:
        return R.WYJ != 0 && RegSlopeAvailable(R.WYSlope);
    case 4:
        return R.WXJ != 0 && RegSlopeAvailable(R.WXSlope);
    case 5:
        return R.WYJ != 0 && R.WXJ != 0 && RegSlopeAvailable(R.WXYSlope);
    default:
        return false;
    }
}

} // namespace qel
