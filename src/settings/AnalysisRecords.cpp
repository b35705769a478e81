/*
 * Resets, compares, clears and converts the records that hold regression, Bland-Altman, graph and
 * blank-specimen settings. The initialisers write the unset markers of the header, and several
 * touch only part of a record, so the remaining fields keep what the caller had. The two candidate
 * conversions read one row of VFDetails, whose layout depends on the candidate's slot and
 * sometimes on its stored model, and copy parameters and covariances into fixed places of the
 * target. Both leave unrelated fields alone, so the target needs initialising first.
 */
#include "settings/AnalysisRecords.h"

#include "numeric/NumberFormat.h"

#include <cmath>

namespace {

constexpr double SameValueTolerance = 1e-10;

// The tolerance is absolute, not relative: two unset observations of -1e301 subtract to 0 and
// count as equal, while 1 and 1.000001 differ.
bool DiffersBeyondTolerance(double a, double b)
{
    return std::fabs(a - b) > SameValueTolerance;
}

// Row of VFDetails and model slot (1..6) of candidate k; 0 for a k outside 1..12.
int CandidateSlot(int k)
{
    if (k >= 1 && k <= 6)
        return k;
    // The grouped candidates repeat the model order of the raw ones, so candidate 9 shares slot 3
    // with candidate 3.
    if (k >= 7 && k <= 12)
        return k - 6;
    return 0;
}

// Copies d[first .. first + count - 1] into Covar[to ..].
template <typename CovarArray>
void CopyCovariances(const qel::OneBasedArray<double, 20>& d, int first, int count, CovarArray& covar, int to)
{
    // With first 5, count 6 and to 4, d[5..10] lands in covar[4..9]; the caller must keep both
    // ranges inside their arrays.
    for (int i = 0; i < count; ++i)
        covar[to + i] = d[first + i];
}

void ResetRegressionSums(double& s1, double& s2, double& s3, double& s4, double& s5)
{
    s1 = s2 = s3 = s4 = s5 = 0;
}

// The results of the fit weighted by one axis's variance function.
void ResetWeightedFit(
    double& slope, double& intercept, double& chi2, double& prob, double& seSlope, double& seIntercept)
{
    slope = qel::NoSlope;
    intercept = 0;
    chi2 = prob = seSlope = seIntercept = -1;
}

// The variance function one axis is weighted by.
void ResetWeightingFunction(double& b1, double& b2, double& b3, double& j, int& para, int& model, int& repAdj,
    double& time, QString& file)
{
    b1 = b2 = b3 = j = 0;
    para = 0;
    model = 0;
    // The one number here whose reset value is 1 and not 0.
    repAdj = 1;
    time = 0;
    file.clear();
}

} // namespace

void InitCVLineSettings(TCVLineSettings& S)
{
    S = TCVLineSettings();
}

void ResetAxisParams(TAxisParams& A)
{
    A.Values[3] = 0;
    A.Values[11] = 0;
    A.Flag = false;
}

void SaveAxisParams(TAxisParams& A)
{
    // Integer 3 goes to integer 11, the pair that ResetAxisParams sets to zero.
    for (int i = 1; i <= 8; ++i)
        A.Values[i + 8] = A.Values[i];
}

void InitRegressionParams(TQELRegressionParams& R, int Part)
{
    // These stand outside the tests on Part, so they are reset even when Part matches none of the
    // blocks below.
    R.WXYSlope = qel::NoSlope;
    R.WXYIntercept = 0;
    R.WXYChi2 = R.WXYProb = R.WXYSESlope = R.WXYSEIntercept = R.WXYR2 = -1;
    R.WXYU = R.WXYU2 = R.WXYV = R.WXYV2 = R.WXYUV = R.WXY = 0;

    if (Part == 0 || Part == 1) {
        ResetRegressionSums(R.SU, R.SU2, R.SV, R.SV2, R.SUV);
        ResetRegressionSums(R.Sx2, R.Sy2, R.Sxy, R.Syxtt, R.Sxytt);
        R.Slopeyx = R.Slopexy = qel::NoSlope;
        R.Interceptyx = R.Chi2yx = R.ResMSyx = 0;
        R.Interceptxy = R.Chi2xy = R.ResMSxy = 0;
        R.SESlopeyx = R.SEInterceptyx = R.SESlopexy = R.SEInterceptxy = -1;
    }
    // Part 1 enters this block but not the next one: the fit is discarded while the function it
    // was weighted by stays. Part 2 enters both.
    if (Part == 0 || Part == 1 || Part == 2) {
        ResetRegressionSums(R.SWXU, R.SWXU2, R.SWXV, R.SWXV2, R.SWXUV);
        ResetRegressionSums(R.SWX, R.SWXx2, R.SWXy2, R.SWXxy, R.SWXtt);
        ResetWeightedFit(R.WXSlope, R.WXIntercept, R.WXChi2, R.WXProb, R.WXSESlope, R.WXSEIntercept);
    }
    if (Part == 0 || Part == 2) {
        ResetWeightingFunction(
            R.WXB1, R.WXB2, R.WXB3, R.WXJ, R.WXPara, R.WXModel, R.WXRepAdj, R.WXTime, R.WXFile);
    }
    if (Part == 0 || Part == 1 || Part == 3) {
        ResetRegressionSums(R.SWYU, R.SWYU2, R.SWYV, R.SWYV2, R.SWYUV);
        ResetRegressionSums(R.SWY, R.SWYx2, R.SWYy2, R.SWYxy, R.SWYtt);
        ResetWeightedFit(R.WYSlope, R.WYIntercept, R.WYChi2, R.WYProb, R.WYSESlope, R.WYSEIntercept);
    }
    if (Part == 0 || Part == 3) {
        ResetWeightingFunction(
            R.WYB1, R.WYB2, R.WYB3, R.WYJ, R.WYPara, R.WYModel, R.WYRepAdj, R.WYTime, R.WYFile);
    }
}

void InitBlandAltman(TBlandAltman& B)
{
    B.MModel = B.MDelta = B.MRepAdj = B.VFDF = 0;
    B.MB1 = B.MB2 = B.MB3 = B.MJ = B.VFT = B.FTime = 0;
    B.FileName.clear();
    // A later candidate conversion overwrites only the stretch of its own model, so the other
    // elements go on reading as unavailable.
    B.Covar.fill(-1);
}

void InitBlandAltmanAutoVF(TBlandAltmanAutoVF& A)
{
    A.RawDiagnostic = A.UVStored = A.Grouped = false;
    A.GroupNum = A.GroupDF = 0;
    A.BPValue.fill(qel::UnsetLimit);
    A.VFModel.fill(0);
    A.VFDiagnostic.fill(0);
    A.Approved.fill(true);
}

void InitGraphFunctionList(TGraphFunctionList& L)
{
    for (TVarFunParams& f : L.Functions)
        InitVarFunParams(f);
    L.FunctionSets.fill(0);
    L.AdjustRep.fill(0);
    L.DataCreated.fill(0);
    L.DataModified.fill(0);
    L.DataDF.fill(0);
    // A minimum of 1e200 with a maximum of 0 is an empty range: an ordinary positive value lies
    // below the one and above the other, so it can replace both.
    L.UMin.fill(qel::UnsetLimit);
    L.UMax.fill(0);
    L.VMin.fill(qel::UnsetLimit);
    L.VMax.fill(0);
    L.Count = L.Shown = L.TotalSets = L.BlowUpSets = 0;
    L.AllUMin = qel::UnsetLimit;
    L.AllUMax = 0;
    L.AllVMin = qel::UnsetLimit;
    L.AllVMax = 0;
}

void InitLoBLoD(TLoBLoD& L)
{
    // The fresh record must come first, because it sets every field to its default; the lines
    // after it then put in the markers that differ from those defaults.
    L = TLoBLoD();
    L.PDec = L.NPDec = -1;
    L.PMaxObs = L.NPMaxObs = qel::UnsetMaxObservation;
    L.BlankSummary.fill(qel::UnsetBlankSummary);
}

bool LoBLoDLayoutDiffers(const TLoBLoD& A, const TLoBLoD& B)
{
    // LoBLoDDiffers ignores these fields, so two records can differ in layout while their data
    // count as equal.
    return A.PWid != B.PWid || A.PDec != B.PDec || A.PSize != B.PSize || A.NPWid != B.NPWid
        || A.NPDec != B.NPDec || A.NPSize != B.NPSize || A.PTrans != B.PTrans || A.NPTrans != B.NPTrans;
}

bool LoBLoDDiffers(const TLoBLoD& A, const TLoBLoD& B)
{
    // NumBlanks, BlankAdjustment and the two Read flags take no part in this comparison or in the
    // layout one.
    if (A.LoBMetric != B.LoBMetric || A.NumPSets != B.NumPSets || A.NumPRep != B.NumPRep
        || A.NumNPSets != B.NumNPSets || A.NumNPRep != B.NumNPRep)
        return true;
    if (DiffersBeyondTolerance(A.PMaxObs, B.PMaxObs) || DiffersBeyondTolerance(A.NPMaxObs, B.NPMaxObs))
        return true;
    for (int i = 1; i <= 6; ++i)
        if (DiffersBeyondTolerance(A.BlankSummary[i], B.BlankSummary[i]))
            return true;
    return A.PSetNames != B.PSetNames || A.NPSetNames != B.NPSetNames || A.BlankPType != B.BlankPType
        || A.BlankNPType != B.BlankNPType || A.BlankPData != B.BlankPData || A.BlankNPData != B.BlankNPData;
}

void ClearLoBLoDPart(int Part, TLoBLoD& L)
{
    if (Part == 1) {
        // Takes the parametric half out of the metric: 2 becomes 0 and 4 becomes 3, while 0, 1 and
        // 3 stay. Clearing part 2 afterwards turns that 3 into 0.
        if (L.LoBMetric == 2)
            L.LoBMetric = 0;
        else if (L.LoBMetric == 4)
            L.LoBMetric = 3;
        // NumBlanks, like BlankAdjustment below, is common to both halves, so clearing either half
        // resets it even if the other half remains.
        L.NumBlanks = L.NumPSets = L.NumPRep = L.PWid = 0;
        L.PDec = -1;
        L.PSize = 0;
        L.BlankAdjustment = 0;
        L.PMaxObs = qel::UnsetMaxObservation;
        for (int i = 1; i <= 3; ++i)
            L.BlankSummary[i] = qel::UnsetBlankSummary;
        L.ReadP = L.PSetNames = L.PTrans = false;
        L.BlankPType.clear();
        L.BlankPData.clear();
    } else if (Part == 2) {
        if (L.LoBMetric == 3)
            L.LoBMetric = 0;
        else if (L.LoBMetric == 4)
            L.LoBMetric = 2;
        L.NumBlanks = L.NumNPSets = L.NumNPRep = L.NPWid = 0;
        L.NPDec = -1;
        L.NPSize = 0;
        L.BlankAdjustment = 0;
        L.NPMaxObs = qel::UnsetMaxObservation;
        for (int i = 4; i <= 6; ++i)
            L.BlankSummary[i] = qel::UnsetBlankSummary;
        L.ReadNP = L.NPSetNames = L.NPTrans = false;
        L.BlankNPType.clear();
        L.BlankNPData.clear();
    }
}

void AutoVFCandidateToVarFunParams(const TBlandAltmanAutoVF& A, TVarFunParams& F, int k)
{
    const int slot = CandidateSlot(k);
    if (slot == 0)
        return;
    // The slot chooses the layout, but the numbers come from row k itself: candidate 9 is read
    // from row 9 with the layout of slot 3.
    const auto& d = A.VFDetails[k];
    switch (slot) {
    case 1:
    case 2:
    case 3:
        // Slots 1, 2 and 3 become models 6, 7 and 8, all with their parameters in row 1 of VFPara.
        F.SelModel = F.DefModel = 5 + slot;
        F.NVFAvail = 1;
        F.VFPara[1][1] = d[1];
        // Slot 3 has two parameters, so its three covariances start at d[3]; the other two have
        // one parameter and a single value at d[2].
        if (slot == 3) {
            F.VFPara[1][2] = d[2];
            CopyCovariances(d, 3, 3, F.Covar, 1);
        } else {
            F.Covar[1] = d[2];
        }
        break;
    case 4:
    case 5: {
        F.DefModel = 1;
        F.NVFAvail = 1;
        // The stored model decides how the row is read: model 1 has two parameters, the power
        // model of the slot has four (slot 4) or three (slot 5).
        const int model = A.VFModel[k];
        const int powerModel = slot == 4 ? 2 : 3;
        if (model == 1) {
            F.SelModel = 1;
            F.VFPara[1][1] = d[1];
            F.VFPara[1][2] = d[2];
            CopyCovariances(d, 3, 3, F.Covar, 1);
        } else if (model == powerModel) {
            F.SelModel = F.DefModel = powerModel;
            const int params = powerModel == 2 ? 4 : 3;
            for (int i = 1; i <= params; ++i)
                F.VFPara[powerModel][i] = d[i];
            // The covariances follow the parameters directly: d[5..10] goes to Covar[4..9] for
            // model 2, d[4..9] to Covar[10..15] for model 3. Each model thus keeps its own stretch
            // of Covar, apart from elements 1 to 3 used above.
            CopyCovariances(d, params + 1, 6, F.Covar, powerModel == 2 ? 4 : 10);
        }
        break;
    }
    case 6:
        F.SelModel = F.DefModel = 4;
        F.NVFAvail = 1;
        for (int i = 1; i <= 4; ++i)
            F.VFPara[4][i] = d[i];
        // Ten values, d[5..14], fill Covar[16..25], just past the stretch of model 3.
        CopyCovariances(d, 5, 10, F.Covar, 16);
        break;
    }
}

void AutoVFCandidateToBlandAltman(const TBlandAltmanAutoVF& A, TBlandAltman& B, int k)
{
    const int slot = CandidateSlot(k);
    if (slot == 0)
        return;
    const auto& d = A.VFDetails[k];
    const int model = A.VFModel[k];
    // Candidate 9 with a GroupNum of 5 gives "?5"; the raw candidates give a plain "?".
    B.FileName = k <= 6 ? QStringLiteral("?") : QStringLiteral("?") + QString::number(A.GroupNum);
    B.FTime = A.VFTime[k];
    B.MModel = model;

    // Collected in locals starting at 0, so a parameter the model lacks ends as 0 in B and not as
    // a leftover of the former function.
    double b1 = 0, b2 = 0, b3 = 0, j = 0;
    int delta = 0;
    if (slot <= 3) {
        b1 = d[1];
        if (slot == 3) {
            b2 = d[2];
            CopyCovariances(d, 3, 3, B.Covar, 1);
        } else {
            B.Covar[1] = d[2];
        }
    } else if ((slot == 4 || slot == 5) && model == 1) {
        b1 = d[1];
        b2 = d[2];
        CopyCovariances(d, 3, 3, B.Covar, 1);
    } else if (slot == 4 && model == 2) {
        b1 = d[1];
        b2 = d[2];
        j = d[3];
        // The row stores doubles only, while MDelta is an integer; rounding before the cast keeps
        // a value such as 1.9999999 from being cut to 1.
        delta = static_cast<int>(Round(d[4]));
        CopyCovariances(d, 5, 6, B.Covar, 4);
    } else if (slot == 5 && model == 3) {
        b1 = d[1];
        b2 = d[2];
        j = d[3];
        CopyCovariances(d, 4, 6, B.Covar, 10);
    } else if (slot == 6) {
        b1 = d[1];
        b2 = d[2];
        b3 = d[3];
        j = d[4];
        CopyCovariances(d, 5, 10, B.Covar, 16);
    } else {
        return; // a power candidate whose model is neither of its two
    }
    B.MRepAdj = 1;
    B.MB1 = b1;
    B.MB2 = b2;
    B.MB3 = b3;
    B.MJ = j;
    B.MDelta = delta;
}

double RoundUpTwoDigits(double x)
{
    // Infinity and NaN have no decimal mantissa to read, so they go back unchanged.
    if (!std::isfinite(x))
        return x;
    const QString s = qel::FormatScientific(x, 15);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    double mantissa = 0;
    int exponent = 0;
    // The first five characters carry the mantissa, as in 1.200; text without an exponent or with
    // unreadable parts returns x as it came.
    if (e < 0 || !qel::TryStrToFloat(s.left(5), mantissa) || !qel::TryStrToInt(s.mid(e + 1), exponent))
        return x;
    // Adds one unit to the second digit and then rounds: 120 has mantissa 1.2, giving 13, and 0.05
    // has mantissa 5, giving 51.
    const double r = static_cast<double>(Round(10.0 * mantissa + 1.0));
    // r / 10 * 10^e, with the power of ten applied exactly once
    const int shift = exponent - 1;
    // For 120 the shift is 1 and 13 * 10 gives 130; for 0.05 it is -3 and 51 / 1000 gives 0.051.
    // Dividing matters because 1000 is exact in a double and 0.001 is not.
    return shift >= 0 ? r * std::pow(10.0, shift) : r / std::pow(10.0, -shift);
}
