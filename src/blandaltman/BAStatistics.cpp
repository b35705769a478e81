/*
 * Turns the X, Y pairs of a grid into pair means and differences and fills BlandAltmanState with
 * the statistics of the raw, percentage and normalised differences. RunBlandAltmanComputation
 * drives the steps: pair count check, extraction, normalisation when MModel is above 0, data
 * checks, then display defaults. For each type ScaleResiduals leaves scaled squares in
 * BACentredDiffs, and SetTypeStatistics then reads that same array for the Breusch-Pagan
 * statistic. The arrays are shared and 1-based, so the normalised step relies on the means, raw
 * differences, T and NSets left by a finished extraction.
 */
#include "blandaltman/BAStatistics.h"
#include "platform/FailurePoints.h"

#include "blandaltman/BAState.h"

#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "estimation/QELBAEstLibrary.h"
#include "grid/QELDataGrids.h"
#include "numeric/CheckedMath.h"
#include "numeric/Distributions.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "numeric/VarFunModels.h"
#include "settings/ProcGlobals.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

using qel::CheckedDiv;

constexpr double Unavailable = 1e300;

// The fields of one difference type.
struct TypeFields {
    // Member pointers let one routine fill three parallel blocks of TBlandAltman. The tables below
    // are positional and all entries have the same type, so the compiler will not notice two
    // swapped entries; keep their order equal to this declaration.
    double TBlandAltman::*Mean, TBlandAltman::*SD, TBlandAltman::*CIU, TBlandAltman::*CIL;
    double TBlandAltman::*Upper, TBlandAltman::*UpperU, TBlandAltman::*UpperL;
    double TBlandAltman::*Lower, TBlandAltman::*LowerU, TBlandAltman::*LowerL;
    double TBlandAltman::*DataMax, TBlandAltman::*DataMin, TBlandAltman::*CIMax, TBlandAltman::*CIMin;
    double TBlandAltman::*Max, TBlandAltman::*Min, TBlandAltman::*BPChi, TBlandAltman::*BPP;
};

constexpr TypeFields RawFields { &TBlandAltman::RM, &TBlandAltman::RS, &TBlandAltman::RMCIU,
    &TBlandAltman::RMCIL, &TBlandAltman::RMU, &TBlandAltman::RMUU, &TBlandAltman::RMUL, &TBlandAltman::RML,
    &TBlandAltman::RMLU, &TBlandAltman::RMLL, &TBlandAltman::RMDataMax, &TBlandAltman::RMDataMin,
    &TBlandAltman::RMCIMax, &TBlandAltman::RMCIMin, &TBlandAltman::RMMax, &TBlandAltman::RMMin,
    &TBlandAltman::BPRawChi, &TBlandAltman::BPRawP };
constexpr TypeFields PercentFields { &TBlandAltman::MM, &TBlandAltman::MS, &TBlandAltman::MMCIU,
    &TBlandAltman::MMCIL, &TBlandAltman::MMU, &TBlandAltman::MMUU, &TBlandAltman::MMUL, &TBlandAltman::MML,
    &TBlandAltman::MMLU, &TBlandAltman::MMLL, &TBlandAltman::MMDataMax, &TBlandAltman::MMDataMin,
    &TBlandAltman::MMCIMax, &TBlandAltman::MMCIMin, &TBlandAltman::MMMax, &TBlandAltman::MMMin,
    &TBlandAltman::BPMeanChi, &TBlandAltman::BPMeanP };
constexpr TypeFields NormalisedFields { &TBlandAltman::VM, &TBlandAltman::VS, &TBlandAltman::VMCIU,
    &TBlandAltman::VMCIL, &TBlandAltman::VMU, &TBlandAltman::VMUU, &TBlandAltman::VMUL, &TBlandAltman::VML,
    &TBlandAltman::VMLU, &TBlandAltman::VMLL, &TBlandAltman::VMDataMax, &TBlandAltman::VMDataMin,
    &TBlandAltman::VMCIMax, &TBlandAltman::VMCIMin, &TBlandAltman::VMMax, &TBlandAltman::VMMin,
    &TBlandAltman::BPSDChi, &TBlandAltman::BPSDP };

// Index k runs from 1, so an array for n pairs needs n + 1 elements. There is no bounds check.
double& At(std::vector<double>& a, int k)
{
    return a[static_cast<std::size_t>(k)];
}

// Mean m and SD s of v[1..n]; BACentredDiffs gets the squared residuals scaled by their mean.
// False, with nothing scaled, when TestSpread is set and the residual variance is below 1e-13.
bool ScaleResiduals(std::vector<double>& v, int n, bool TestSpread, double& m, double& s)
{
    // Values 1, 2, 6 have mean 3 and residuals -2, -1, 3 with squares summing to 14. Divided by
    // 14/3 they become 0.857, 0.214 and 1.929, which average 1, and s is sqrt(14/2) = 2.646.
    double sum = 0;
    for (int k = 1; k <= n; ++k)
        sum += At(v, k);
    m = CheckedDiv(sum, n);
    double ss = 0;
    for (int k = 1; k <= n; ++k) {
        const double e = At(v, k) - m;
        At(BACentredDiffs, k) = e;
        ss += e * e;
    }
    // The scaling variance divides by n so that the scaled squares average 1; the reported SD
    // further down divides by n - 1.
    const double var = CheckedDiv(ss, n);
    // On this exit BACentredDiffs already holds the plain residuals, so no Breusch-Pagan statistic
    // may be taken from it.
    if (TestSpread && std::fabs(var) < 1e-13)
        return false;
    double SS = 0, S = 0;
    for (int k = 1; k <= n; ++k) {
        const double e = At(v, k) - m;
        At(BACentredDiffs, k) = CheckedDiv(e * e, var);
        SS += e * e;
        S += e;
    }
    // S would be 0 in exact arithmetic; subtracting S * S / n removes the rounding error left in
    // the mean.
    s = qel::CheckedSqrt(CheckedDiv(SS - S * S / n, n - 1));
    return true;
}

// B.T must be set beforehand, and ScaleResiduals must have been the last writer of BACentredDiffs,
// for the same difference type.
void SetTypeStatistics(
    TBlandAltman& B, const TypeFields& f, double m, double s, int n, double dMin, double dMax)
{
    // Half-widths of the 95% intervals: h for the bias, w for each agreement limit, whose variance
    // is approximated as 3 s² / n. With T = 2, s = 2 and n = 27, h is 0.77 and w is 1.33.
    const double h = B.T * s / std::sqrt(static_cast<double>(n));
    const double w = B.T * s * std::sqrt(3.0 / n);
    B.*f.Mean = m;
    B.*f.SD = s;
    B.*f.CIU = m + h;
    B.*f.CIL = m - h;
    const double upper = m + 1.96 * s, lower = m - 1.96 * s;
    B.*f.Upper = upper;
    B.*f.UpperU = upper + w;
    B.*f.UpperL = upper - w;
    B.*f.Lower = lower;
    B.*f.LowerU = lower + w;
    B.*f.LowerL = lower - w;
    B.*f.DataMax = dMax;
    B.*f.DataMin = dMin;
    // The CI pair spans the data and the agreement limits; Max and Min also take in the outer
    // confidence bounds of the limits.
    B.*f.CIMax = std::max(upper, dMax);
    B.*f.CIMin = std::min(lower, dMin);
    B.*f.Max = std::max(upper + w, dMax);
    B.*f.Min = std::min(lower - w, dMin);
    const double bp = GetBreuschPaganStatistic();
    B.*f.BPChi = bp;
    B.*f.BPP = qel::BreuschPaganP(bp);
}

// A p-value of 1 goes with the marker, since BPP must stay a probability.
void SetTypeUnavailable(TBlandAltman& B, const TypeFields& f)
{
    for (auto field : { f.Mean, f.SD, f.CIU, f.CIL, f.Upper, f.UpperU, f.UpperL, f.Lower, f.LowerU, f.LowerL,
             f.DataMax, f.DataMin, f.CIMax, f.CIMin, f.Max, f.Min, f.BPChi })
        B.*field = Unavailable;
    B.*f.BPP = 1;
}

// The default argument of the callers is an empty Progress, which must not be called.
void Step(const qel::ExtractionProgress& Progress, int k)
{
    if (Progress)
        Progress(k);
}

} // namespace

double GetBreuschPaganStatistic()
{
    // Works on the first NSets elements of both shared arrays, so NSets has to be stored before
    // any type statistics are computed. An arithmetic failure counts as no evidence of
    // heterogeneity.
    try {
        return qel::BreuschPaganFromScaled(EstimationSets.NSets, BAMeans.data(), BACentredDiffs.data());
    } catch (const EMathError&) {
        return 0;
    }
}

int GetQELBlandAltmanData(TQELDataGrid& Grid, const qel::ExtractionProgress& Progress)
{
    TBlandAltman& B = BlandAltmanState;
    TEstimationSets& e = EstimationSets;
    double xMin = Grid.MaxNumeric + 1, xMax = 0, yMin = Grid.MaxNumeric + 1, yMax = 0;
    // Every exit passes through here, so the ranges found so far are published even after a
    // failure.
    auto windUp = [&](int result) {
        e.UMin = xMin;
        e.UMax = xMax;
        VMin = yMin;
        VMax = yMax;
        return result;
    };
    try {
        qel::FailurePoint("Bland-Altman statistics");
        // In a transposed grid a pair occupies a column instead of a row, so the two cell indices
        // and the two counts change places. Index 0 is skipped in both layouts.
        const bool t = Grid.Transposed();
        const int rows = t ? Grid.ColCount() : Grid.RowCount();
        // The step passed to Progress is at least 1 even for a tiny grid; 241 rows give 240 / 24 +
        // 1 = 11.
        const int k = (rows - 1) / 24 + 1;
        int n = 0;
        B.MinX = Grid.MaxNumeric + 1;
        B.MaxX = -1e200;
        BAMinPositiveMean = Grid.MaxNumeric + 1;
        double dMin = 1e200, dMax = -1e200;
        B.SX = B.SX2 = B.RSY = B.RSY2 = B.RSXY = B.MSY = B.MSY2 = B.MSXY = 0;
        BAShift = 0;
        for (int i = 1; i < rows; ++i) {
            const QString xText = t ? Grid.Cells(i, 1) : Grid.Cells(1, i);
            const QString yText = t ? Grid.Cells(i, 2) : Grid.Cells(2, i);
            // Half-filled pairs are skipped and n counts only complete ones, so an array index is
            // not a grid row.
            if (!xText.isEmpty() && !yText.isEmpty()) {
                ++n;
                const double x = StrToFloat(xText), y = StrToFloat(yText);
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
                yMin = std::min(yMin, y);
                yMax = std::max(yMax, y);
                // The difference is Y minus X. The pair 9, 11 gives a mean of 10 and a difference
                // of 2.
                const double u = (x + y) / 2, d = y - x;
                At(BAMeans, n) = u;
                At(BADiffs, n) = d;
                B.MaxX = std::max(B.MaxX, u);
                B.MinX = std::min(B.MinX, u);
                if (u > 0)
                    BAMinPositiveMean = std::min(BAMinPositiveMean, u);
                dMin = std::min(dMin, d);
                dMax = std::max(dMax, d);
            }
            Step(Progress, k);
        }
        // Must precede SetTypeStatistics, whose Breusch-Pagan call reads the count from here.
        e.NSets = n;
        double m = 0, s = 0;
        // Without spread the extraction stops before the shift, and the raw statistics in B are
        // not updated.
        if (!ScaleResiduals(BADiffs, n, true, m, s))
            return windUp(-1);

        // Means that reach zero or below are moved up, because percentages divide by the mean.
        // With means from -2 to 50 the value handed to the rounding is 50/100000 + 2 = 2.0005;
        // with means from 0 to 50 it is 0.0005.
        if (B.MinX < 0)
            BAShift = RoundUpTwoDigits(std::max(0.0, B.MaxX) / 100000 + std::fabs(B.MinX));
        else if (std::fabs(B.MinX) < 1e-14)
            BAShift = RoundUpTwoDigits(B.MaxX / 100000);
        // The stored means and both extremes move together. The differences do not change, so the
        // raw bias and limits are unaffected.
        for (int i = 1; i <= n; ++i)
            At(BAMeans, i) += BAShift;
        B.MinX += BAShift;
        B.MaxX += BAShift;

        // The quantile has n - 1 degrees of freedom and is reused for the percentage and
        // normalised types.
        B.T = StudentTQuantile(n - 1, 0.05);
        SetTypeStatistics(B, RawFields, m, s, n, dMin, dMax);

        dMin = 1e200;
        dMax = -1e200;
        for (int i = 1; i <= n; ++i) {
            const double U = At(BAMeans, i), d = At(BADiffs, i);
            // Divides by the shifted mean. For the pair 9, 11 without a shift this is 100 * 2 / 10
            // = 20 per cent.
            const double p = qel::Checked(CheckedDiv(100 * d, U));
            At(BAPercentDiffs, i) = p;
            dMin = std::min(dMin, p);
            dMax = std::max(dMax, p);
            // The regression sums take the mean with the shift removed, so the slope refers to the
            // original scale.
            const double u = U - BAShift;
            B.SX += u;
            B.SX2 += u * u;
            B.RSY += d;
            B.RSY2 += d * d;
            B.RSXY += u * d;
            B.MSY += p;
            B.MSY2 += p * p;
            B.MSXY += u * p;
            Step(Progress, k);
        }
        // Proportional pairs fail here although their raw differences do vary: with Y = 1.1 X
        // every percentage is 100 * 0.1 / 1.05 = 9.52.
        BAPercentAvailable = ScaleResiduals(BAPercentDiffs, n, true, m, s);
        if (BAPercentAvailable) {
            SetTypeStatistics(B, PercentFields, m, s, n, dMin, dMax);
            // Percentages of shifted means are still computed, but their homogeneity statistic is
            // marked unavailable and the flag below is cleared, which keeps them out of the
            // summary.
            if (BAShift > 0)
                B.BPMeanChi = Unavailable;
        } else {
            SetTypeUnavailable(B, PercentFields);
        }
        BAPercentAvailable = BAPercentAvailable && !(BAShift > 0);
        return windUp(2);
    } catch (const EMathError&) {
        return windUp(0);
    } catch (const qel::EConvertError&) {
        // A pair cell that is not a number.
        return windUp(0);
    }
}

// Run only after GetQELBlandAltmanData has returned 2, since it takes T, the shift and the arrays
// from there.
bool GetQELBlandAltmanVFData()
{
    TBlandAltman& B = BlandAltmanState;
    const int n = EstimationSets.NSets;
    try {
        double vMin = 1e200, vMax = -1e200;
        B.VSY = B.VSY2 = B.VSXY = 0;
        for (int k = 1; k <= n; ++k) {
            const double U = At(BAMeans, k);
            // The function is evaluated at the shifted mean. A difference of 3 with a predicted
            // variance of 4 becomes 3 / 2 = 1.5.
            const double v = qel::Checked(At(BADiffs, k) / qel::BAPV(B, U));
            // BAPercentDiffs is reused here, so the percentage values are lost; their statistics
            // in B remain.
            At(BAPercentDiffs, k) = v;
            vMin = std::min(vMin, v);
            vMax = std::max(vMax, v);
            B.VSY += v;
            B.VSY2 += v * v;
            B.VSXY += (U - BAShift) * v;
        }
        // Replaces the Y range that the extraction stored in the same two variables.
        VMin = vMin;
        VMax = vMax;
        double m = 0, s = 0;
        // With the spread test off this cannot return false; an arithmetic failure arrives as an
        // exception instead.
        ScaleResiduals(BAPercentDiffs, n, false, m, s);
        SetTypeStatistics(B, NormalisedFields, m, s, n, vMin, vMax);
        // Equals the half-width of the confidence interval of the normalised bias.
        B.DeltaMean = B.T * B.VS / std::sqrt(static_cast<double>(n));
        return true;
    } catch (const EMathError&) {
        return false;
    }
}

namespace qel {

double BAPV(const TBlandAltman& B, double U)
{
    double v = -1;
    try {
        v = EvalVarianceModel(B.MDelta, B.MModel, B.MB1, B.MB2, B.MB3, B.MJ, U);
    } catch (const EMathError&) {
        v = -1;
    }
    // A failed evaluation (-1), zero, a negative variance and NaN all end at the floor, so callers
    // can divide by the result.
    if (!(v > 0))
        v = VarianceFloor;
    return std::sqrt(v);
}

double BACI(const TBlandAltman& B, double U)
{
    TVarFunParams f;
    f.SelModel = f.DefModel = B.MModel;
    // A model number without a parameter row has no interval.
    const int row = ModelRowIndex(B.MModel);
    if (!IsModelRow(row))
        return 0;
    auto& p = f.VFPara[row];
    p[1] = B.MB1;
    p[2] = B.MB2;
    // The slots after B1 and B2 depend on the model: model 2 stores J and Delta, model 4 stores B3
    // and J, the others J alone. A wrong slot would evaluate a different function.
    if (B.MModel == 2) {
        p[3] = B.MJ;
        p[4] = B.MDelta;
    } else if (B.MModel == 4) {
        p[3] = B.MB3;
        p[4] = B.MJ;
    } else {
        p[3] = B.MJ;
    }
    f.Covar = B.Covar;
    return VarianceFunctionCI(f, U);
}

QString BAPairCountMessage(int Pairs)
{
    if (Pairs > 10)
        return {};
    // Pairs is the index, so the table has to reach 10, the largest count that gets this far.
    static const char* const words[] = { "", "a single valid X, Y pair", "two", "three", "four", "five",
        "six", "seven", "eight", "nine", "10" };
    QString count;
    if (Pairs <= 0)
        count = QStringLiteral("The file contains no valid X, Y pairs.  ");
    else if (Pairs == 1)
        count = QStringLiteral("The file contains only a single valid X, Y pair.  ");
    else
        count = QStringLiteral("The file contains only %1 valid X, Y pairs.  ")
                    .arg(QLatin1String(words[Pairs]));
    return count
        + QStringLiteral(
            "At least 11 X, Y pairs (10 degrees-of-freedom) are required for Bland-Altman analysis.");
}

namespace {
const QString IdenticalDifferences = QStringLiteral(
    "Invalid data for Bland-Altman analysis; all pair differences are identical so their SD and therefore "
    "agreement limit size are zero.");
} // namespace

QString BADataCheckMessage(const TBlandAltman& B)
{
    // The two specific faults come before the general range check, which identical data would also
    // trip and report less precisely.
    if (std::fabs(B.MinX - B.MaxX) < 1e-12)
        return QStringLiteral("Invalid data for Bland-Altman analysis; all pair Mean values are identical.");
    if (std::fabs(B.RMDataMax - B.RMDataMin) < 1e-12)
        return IdenticalDifferences;
    // MinX is tested first so that the ratio never divides by zero. Means from 100 to 100.05 have
    // a ratio of 1.0005 and are refused.
    if (B.MaxX < 0.0001 || (B.MinX > 0 && B.MaxX / B.MinX < 1.001) || B.RMDataMax - B.RMDataMin < 0.0001)
        return QStringLiteral(
            "In order to produce sensibly labelled Bland-Altman plots the program requires the following "
            "data "
            "properties;  Xmax:Xmin >= 1.001, Ymax - Ymin >= 0.0001 and Xmax >= 0.0001, where X and Y refer "
            "to "
            "pair means and pair differences, respectively.  The current data violate at least one of these "
            "requirements.");
    return {};
}

QString BAWindowCaption(const QString& FileName)
{
    return QStringLiteral(" Bland-Altman analysis for file ") + QFileInfo(FileName).fileName();
}

void SetBADisplayDefaults(const TBlandAltman& B, int Pairs)
{
    // Uses the shifted extremes, so MinX must be above zero by now.
    const double ratio = B.MaxX / B.MinX;
    if (!BAFileSettingsSet()) {
        BAFileDataSize() = SymbolSizeForCount(Pairs);
        BAFileLinearX() = ratio <= 100;
        BAFileZeroOrigin() = false;
    } else if (BAFileZeroOrigin()) {
        // A stored zero origin survives only for ratios from 2 to below 6: means from 10 to 35
        // (3.5) keep it, means from 10 to 80 (8) lose it.
        BAFileZeroOrigin() = ratio >= 2 && ratio < 6;
    }
}

BAComputationResult RunBlandAltmanComputation(TQELDataGrid& Grid, const ExtractionProgress& Progress)
{
    BAComputationResult r;
    r.Message = BAPairCountMessage(Grid.NValidSets);
    if (!r.Message.isEmpty()) {
        r.Box = 3;
        return r;
    }
    const int data = GetQELBlandAltmanData(Grid, Progress);
    if (data == -1) {
        r.Box = 1;
        r.Message = IdenticalDifferences;
        return r;
    }
    if (data != 2) {
        r.Box = 3;
        r.Message = QStringLiteral("Memory problem during data organisation.  Try freeing up some memory by "
                                   "closing other applications.");
        return r;
    }
    TBlandAltman& B = BlandAltmanState;
    bool failed = false;
    // Comes after the extraction because it normalises BADiffs and reads BAMeans. A failure is
    // only remembered here, and the analysis goes on without the function.
    if (B.MModel > 0 && !GetQELBlandAltmanVFData()) {
        InitBlandAltman(B);
        failed = true;
    }
    r.Message = BADataCheckMessage(B);
    if (!r.Message.isEmpty()) {
        r.Box = 1;
        return r;
    }
    // Set only once the data check has passed, so a refused file shows a single message.
    if (failed)
        r.NormalisationMessage
            = QStringLiteral("An error occurred normalising pair differences by predicted SD.  "
                             "You will need to specify a new variance function.");
    SetBADisplayDefaults(B, EstimationSets.NSets);
    r.OpenWindow = true;
    return r;
}

} // namespace qel
