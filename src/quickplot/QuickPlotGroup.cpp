/*
 * Supplies the quick plot with its model description, the rule for a zero origin and the derived
 * CV figures, and saves, restores and compares the settings of the plot group. UpdateMeans and
 * UpdateCV write their results to slot 1 of the global CVLineSettings, where 0 stands for no
 * value. The snapshot functions combine fields of the settings record with the globals
 * CVLineSettings, GraphCVParams and CurrentVF.SelModel, so a restore changes more than the record
 * passed in.
 */
#include "quickplot/QuickPlotGroup.h"

#include "numeric/CVProfiles.h"
#include "numeric/LabelMarkup.h"
#include "platform/FailurePoints.h"

#include <cmath>

namespace qel {

QPModelDescription QuickPlotModelDescription(const TVarFunParams& VF)
{
    // Sets the first member to true for each known model; a number without a case, such as 5, gets
    // a default-built record instead.
    const auto d = [](const char* text, bool on) {
        return QPModelDescription { true, QString::fromLatin1(text), on };
    };
    switch (VF.DefModel) {
    case 1:
        return VF.NVFAvail == 1 ? d("Constant variance. Default is straight line;  V = B1 + B2*U", false)
                                : d("Default is straight line function;  V = B1 + B2*U", true);
    case 2:
        return d("Default is standard 3-parameter function;  V = (B1 + B2*U)**J", false);
    case 3:
        return d("Default is alternative 3-parameter function;  V = B1 + B2*(U**J)", true);
    case 4:
        return d("Default is 4-parameter function;  V = B1 + B2*U + B3*(U**J)", true);
    case 6:
        return d("User specified constant variance model;  V = B1", false);
    case 7:
        return d("User specified constant CV model;  V = B1*(U**2)", false);
    case 8:
        return d("User specified mixed model;  V = B1 + B2*(U**2)", false);
    case 9:
        return d("User specified constrained power model;  V = (B1 + B2*U)**K", false);
    case 10: {
        const double b2 = VF.VFPara[1][2], k = VF.VFPara[1][3];
        // Both conditions are needed: B2 within 1e-10 of 0 and K within 1e-10 of 1. Otherwise the
        // power model text is used.
        if (std::abs(b2) < 1e-10 && std::abs(k - 1) < 1e-10)
            return d("Constant variance. Default is straight line; V = B1 + B2*U", false);
        return d("User specified constrained power model;  V = B1 + B2*(U**K)", false);
    }
    default:
        return {};
    }
}

bool ZeroOriginAllowed(bool Linear, bool MeansReachZero, double UMin, double UMax)
{
    if (!Linear || MeansReachZero)
        return false;
    // Means from 10 to 20 give 2 and qualify, while 10 to 60 give 6 and do not. A UMin of zero
    // gives infinity or NaN, and both fail the test.
    const double q = UMax / UMin;
    return q >= 2 && q < 6;
}

void UpdateMeans(const TQPSettings& S, const QuickPlotSource& D)
{
    FailurePoint("cv crossings");
    // At least 1, so a setting of zero or less counts as a single replicate.
    const double rep = std::max(1, S.QPAdjustRep);
    TCVParams& p = GraphCVParams[1];
    // p refers to the global slot, which is cleared so that nothing from an earlier call remains.
    p = {};
    GetCVProfileSegments(D.VF, rep, p, D.ValueLimit, D.UMax);
    if (p.NSeg == 0) {
        CVLineSettings.LowerMeans[1] = 0;
        CVLineSettings.UpperMeans[1] = 0;
        return;
    }
    // Preset to -1 so that a crossing left negative is stored as 0.
    double x1 = -1, x2 = -1;
    FindCVCrossings(D.VF, p, rep, CVLineSettings.CVValue, x1, x2);
    CVLineSettings.LowerMeans[1] = x1 < 0 ? 0 : x1;
    CVLineSettings.UpperMeans[1] = x2 < 0 ? 0 : x2;
}

void UpdateCV(const TQPSettings& S, const QuickPlotSource& D)
{
    const double m = CVLineSettings.MeanValue;
    // The test for m > 0 also guards the division by m below. Both ends of the range are included.
    if (m > 0 && D.UMin <= m && m <= D.UMax) {
        const double v = EvalVarianceFunction(D.VF, false, m);
        // The variance is divided by the replicates before the root is taken: v = 4, four
        // replicates and m = 10 give 100 * 1 / 10 = 10 per cent.
        CVLineSettings.MeanCVs[1] = 100 * std::sqrt(v / std::max(1, S.QPAdjustRep)) / m;
    } else {
        CVLineSettings.MeanCVs[1] = 0;
    }
}

TQPGroupSnapshot SnapshotGroupSettings(const TQPSettings& S)
{
    TQPGroupSnapshot s;
    s.CVLines = CVLineSettings;
    s.CVParams = GraphCVParams;
    s.QPLinear = S.QPLinear;
    s.QPZeroOrigin = S.QPZeroOrigin;
    s.QPVarLinear = S.QPVarLinear;
    s.QPDataStyle = S.QPDataStyle;
    s.SelModel = CurrentVF.SelModel;
    s.QPTitle = S.QPTitle;
    s.QPDataXLabel = S.QPDataXLabel;
    s.QPVarPlotTitle = S.QPVarPlotTitle;
    s.QPSDPlotTitle = S.QPSDPlotTitle;
    s.QPCVPlotTitle = S.QPCVPlotTitle;
    return s;
}

void RestoreGroupSettings(const TQPGroupSnapshot& s, TQPSettings& S)
{
    // Each field saved by SnapshotGroupSettings is written back here, so the two lists must be
    // extended together.
    CVLineSettings = s.CVLines;
    GraphCVParams = s.CVParams;
    S.QPVarPlotTitle = s.QPVarPlotTitle;
    S.QPSDPlotTitle = s.QPSDPlotTitle;
    S.QPCVPlotTitle = s.QPCVPlotTitle;
    S.QPLinear = s.QPLinear;
    S.QPZeroOrigin = s.QPZeroOrigin;
    S.QPVarLinear = s.QPVarLinear;
    S.QPTitle = s.QPTitle;
    S.QPDataXLabel = s.QPDataXLabel;
    S.QPDataStyle = s.QPDataStyle;
    CurrentVF.SelModel = s.SelModel;
}

bool GroupSnapshotDiffers(
    const TQPGroupSnapshot& s, const TQPSettings& S, int Type, const TQPTitleFlags& Applied, bool DataInRange)
{
    // The zero origin matters only on a linear plot; QPLinear is the same on both sides once the
    // second part is reached.
    if (S.QPLinear != s.QPLinear || (s.QPLinear && S.QPZeroOrigin != s.QPZeroOrigin))
        return true;
    if ((Type == 1 || Type == 2) && S.QPVarLinear != s.QPVarLinear)
        return true;
    if (CurrentVF.SelModel != s.SelModel)
        return true;
    const bool snapFlag = Type == 1 ? s.QPVarPlotTitle : Type == 2 ? s.QPSDPlotTitle : s.QPCVPlotTitle;
    // The saved title flag is compared with the applied one, not with the flag in S.
    if (snapFlag != Applied.Of(Type))
        return true;
    if (snapFlag && S.QPTitle != s.QPTitle)
        return true;
    // DataInRange limits only the last choice, the CV data; the first two types ignore it.
    const bool dataDrawn = Type == 1 ? S.QPVarData : Type == 2 ? S.QPSDData : S.QPCVData && DataInRange;
    if (dataDrawn && S.QPDataStyle != s.QPDataStyle)
        return true;
    // Compared after validation, so two texts that validate to the same result count as unchanged.
    return ValidateLabelMarkup(s.QPDataXLabel) != ValidateLabelMarkup(S.QPDataXLabel);
}

} // namespace qel
