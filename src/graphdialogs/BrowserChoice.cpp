/*
 * Checks a file picked in the browser and hands its variance function to whatever the browser was
 * opened for. The tag steers the path: up to 1 only the file's existence counts, 2 takes data type
 * and header for a new graph, 3 goes to the histogram comparison, 6 to the Bland-Altman
 * normalisation, and the others to X or Y weighting. From tag 3 on, the file is validated first
 * and the later steps read its function from the shared ComparisonVF, so that order matters. The
 * settings of the receiving side are written only after the checks for that use have passed; a
 * refusal carries the message kind and text instead.
 */
#include "graphdialogs/BrowserChoice.h"

#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "graph/VFFileChecks.h"
#include "graphdialogs/BrowserHandOver.h"
#include "numeric/Distributions.h"
#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"

#include <QFileInfo>

#include <cmath>

namespace qel {

namespace {

// Appended straight after a full sentence, hence the two leading spaces.
const QString RefreshValid = QStringLiteral("  Click the Refresh button to update the list of valid files.");

BrowserChoiceResult Refuse(ChoiceMessage kind, const QString& text)
{
    return { false, kind, text };
}

// The histogram command's rounding of a mean limit: ten decimals, then 12 characters.
double RoundedLimit(double x)
{
    // The value goes through text both times, so the result is the number a user would read back,
    // not the full double.
    const double fixed = StrToFloat(FormatFloat(QStringLiteral("0.0000000000"), x));
    return StrToFloat(FitNumberToWidth(12, fixed));
}

// The same model in the three layouts its users expect: what the weighting check receives, what is
// stored for weighting, and what the Bland-Altman record takes. They differ only in the constants
// that fill unused places, so a change to one model usually touches all three.
struct ModelCoefficientsOfChoice {
    double check[4] {};
    double store[4] {};
    double ba[4] {};
};

ModelCoefficientsOfChoice CoefficientsOf(int m, const TVarFunParams& VF)
{
    // P[j]: parameter j of the record, model m's row first (m = 1..4: P[5m - 4] .. P[5m]).
    const auto P = [&](int j) { return VF.VFPara[(j - 1) / 5 + 1][(j - 1) % 5 + 1]; };
    ModelCoefficientsOfChoice c;
    const auto set = [](double* d, double a, double b, double e, double f) {
        d[0] = a;
        d[1] = b;
        d[2] = e;
        d[3] = f;
    };
    // Models 1 to 4 read their own row. The others read row 1, where 6 and 7 use just the first
    // parameter; 6, 7 and 8 check and store a fixed last value of 1 or 2 in place of a parameter.
    switch (m) {
    case 1:
        set(c.check, P(1), P(2), P(3), P(4));
        set(c.store, P(1), P(2), 0, 1);
        set(c.ba, P(1), P(2), 0, 0);
        break;
    case 2:
        set(c.check, P(6), P(7), 0, P(8));
        set(c.store, P(6), P(7), 0, P(8));
        set(c.ba, P(6), P(7), 0, P(8));
        break;
    case 3:
        set(c.check, P(11), P(12), 0, P(13));
        set(c.store, P(11), P(12), 0, P(13));
        set(c.ba, P(11), P(12), 0, P(13));
        break;
    case 4:
        set(c.check, P(16), P(17), P(18), P(19));
        set(c.store, P(16), P(17), P(18), P(19));
        set(c.ba, P(16), P(17), P(18), P(19));
        break;
    case 6:
        set(c.check, P(1), 0, 0, 1);
        set(c.store, P(1), 0, 0, 1);
        set(c.ba, P(1), 0, 0, 0);
        break;
    case 7:
        set(c.check, P(1), 0, 0, 2);
        set(c.store, P(1), 0, 0, 2);
        set(c.ba, P(1), 0, 0, 0);
        break;
    case 8:
        set(c.check, P(1), P(2), 0, 2);
        set(c.store, P(1), P(2), 0, 2);
        set(c.ba, P(1), P(2), 0, 2);
        break;
    default:
        set(c.check, P(1), P(2), 0, P(3));
        set(c.store, P(1), P(2), 0, P(3));
        set(c.ba, P(1), P(2), 0, P(3));
        break;
    }
    return c;
}

// The number of degrees of freedom a model costs; NormalisingChoice subtracts it. Models not
// listed, 1 and 8 among them, count as 2.
int ParameterCount(int m)
{
    switch (m) {
    case 2:
    case 3:
        return 3;
    case 4:
        return 4;
    case 6:
    case 7:
        return 1;
    default:
        return 2;
    }
}

} // namespace

QString WeightingMessage(int code, int tag)
{
    // Any tag but 4 is worded for Y-values; the tag 6 texts do not use the axis at all.
    const QString axis = tag == 4 ? QStringLiteral("X-values") : QStringLiteral("Y-values");
    switch (code) {
    case 1:
        if (tag == 6)
            return QStringLiteral(
                "The selected variance function cannot be used to normalise the pair differences "
                "because it does not predict finite and positive SDs over the entire range of Mean "
                "values.");
        return QStringLiteral(
            "The selected variance function cannot be used as a weighting function because it "
            "predicts zero or negative variances over part of the range of %1.")
            .arg(axis);
    case 2:
        if (tag == 6)
            return QStringLiteral(
                "The selected variance function is unsuitable for normalising the pair differences "
                "because predicted SDs change by more than 1000000-fold over the range of Mean "
                "values.  Numerical inaccuracies would be virtually guaranteed.");
        return QStringLiteral(
            "The selected variance function is unsuitable as a weighting function because "
            "predicted variances (hence weights) change by more than 1000000000000-fold over the "
            "range of %1.  Numerical inaccuracies would be virtually guaranteed.")
            .arg(axis);
    case 3:
        if (tag == 6)
            return QStringLiteral(
                "The selected variance function is unsuitable for normalising the pair differences "
                "because predicted SDs are either excessively large or very close to zero.  "
                "Numerical inaccuracies would be virtually guaranteed.");
        return QStringLiteral(
            "The selected variance function is unsuitable as a weighting function because "
            "predicted weights are either too large or too small. Numerical inaccuracies would be "
            "virtually guaranteed.");
    case 5:
        // Codes 5 and 20 arise only in the normalising path, so other tags get an empty text.
        return tag == 6
            ? QStringLiteral("Confidence intervals could not be calculated for the selected variance "
                             "function, but a variance function uncertainty estimate is essential for "
                             "back-transforming Bland-Altman confidence intervals.")
            : QString();
    case 20:
        return tag == 6
            ? QStringLiteral("The selected variance function (V = B1*(U**2)) cannot be used for "
                             "normalisation purposes when one or more Mean values is zero or negative.")
            : QString();
    default:
        return QString();
    }
}

QString BrowserWeightingMessage(int code, int tag)
{
    // The browser words the spread of the weights with its own, lower figure.
    if (code == 2 && (tag == 4 || tag == 5))
        return QStringLiteral(
            "The selected variance function is unsuitable as a weighting function because "
            "predicted variances (hence weights) change by more than 10000000000-fold over the "
            "range of %1.  Numerical inaccuracies would be virtually guaranteed.")
            .arg(tag == 4 ? QStringLiteral("X-values") : QStringLiteral("Y-values"));
    return WeightingMessage(code, tag);
}

BrowserChoiceResult HistogramChoice(const QString& Path, double CUMin, double CUMax, int CAdjustRep)
{
    // The smallest step at ten decimals; a lower limit could be rounded to 0 by the next line.
    if (CUMin < 1e-10)
        CUMin = 1e-10;
    CUMin = RoundedLimit(CUMin);
    CUMax = RoundedLimit(CUMax);
    // Ranges that merely touch count as no overlap: with current means from 1 to 10, a file
    // covering 10 to 50 is refused.
    if (!(HistMeanHigh > CUMin) || HistMeanLow >= CUMax)
        return Refuse(ChoiceMessage::Information,
            QStringLiteral(
                "Unsuitable file selection.  The range of the variance function mean values has no overlap "
                "with the variance function for the currently open file.  Error comparisons are "
                "therefore not possible."));
    // Compared over the mean range of the current histogram only, since differences outside it
    // would not affect the error distributions.
    if (SameVarianceFunctions(CurrentVF, ComparisonVF, HistMeanLow, HistMeanHigh))
        return Refuse(ChoiceMessage::Information,
            QStringLiteral(
                "Unsuitable file selection.  The variance function is identical to the variance function "
                "of the currently open file.  Error distributions will therefore be identical."));
    // The target may be null; the choice is then accepted without being stored. The limits stored
    // are the rounded ones used in the overlap test.
    if (HistConfigCompTarget) {
        HistConfigCompTarget->ConfigCompFileName = Path;
        HistConfigCompTarget->ConfigCompUMin = CUMin;
        HistConfigCompTarget->ConfigCompUMax = CUMax;
        HistConfigCompTarget->ConfigCompVF = ComparisonVF;
        HistConfigCompTarget->ConfigCompAdjustRep = CAdjustRep;
    }
    return {};
}

WeightingCandidate WeightingFromEstimate(int m, int para, const TVarFunParams& VF, double Low, double High)
{
    // The check runs on the original model number and the check layout, while the candidate
    // carries the stored layout. The candidate is filled even when the check fails, so the caller
    // must look at Code before using it.
    const ModelCoefficientsOfChoice c = CoefficientsOf(m, VF);
    WeightingCandidate w;
    w.Code = CheckWeightingModel(para, m, c.check[0], c.check[1], c.check[2], c.check[3], Low, High);
    w.Model = m;
    // Weighting has its own number for model 1: it is kept as 2, or as 10 when the second
    // parameter is practically zero and the function is constant.
    if (m == 1)
        w.Model = std::fabs(VF.VFPara[1][2]) < 1e-10 ? 10 : 2;
    for (int i = 0; i < 4; ++i)
        w.B[i] = c.store[i];
    return w;
}

namespace {

int WeightingChoice(int Tag, const QString& Path, int m, int J, double Now)
{
    const bool x = Tag == 4;
    // The function has to hold over the range of the values it will weight: the estimation range
    // for X, VMin to VMax for Y.
    const WeightingCandidate w = WeightingFromEstimate(
        m, J, ComparisonVF, x ? EstimationSets.UMin : VMin, x ? EstimationSets.UMax : VMax);
    // Leaving before the first assignment keeps the previous weighting intact when the new
    // function is refused.
    if (w.Code != 0)
        return w.Code;
    (x ? XWeightFileName : YWeightFileName) = Path;
    (x ? XWeightTime : YWeightTime) = Now;
    (x ? XWeightFromFile : YWeightFromFile) = true;
    (x ? XWeightPower : YWeightPower) = J;
    (x ? XWeightModel : YWeightModel) = w.Model;
    auto& B = x ? XWeightB : YWeightB;
    // The stored coefficients are numbered from 1, those of the candidate from 0.
    for (int i = 1; i <= 4; ++i)
        B[i] = w.B[i - 1];
    return 0;
}

int NormalisingChoice(const QString& Path, int m, int J, int CAdjustRep, int DF, double Now)
{
    // All changes go into a copy that replaces the shared state only at the end, so every refusal
    // leaves the earlier normalisation as it was. The copy also brings along MinX and MaxX, which
    // must already describe the Bland-Altman data.
    TBlandAltman ba = BlandAltmanState;
    const ModelCoefficientsOfChoice c = CoefficientsOf(m, ComparisonVF);
    ba.VFDF = DF;
    ba.MModel = m;
    ba.MDelta = J;
    // One degree of freedom goes for each model parameter: 20 with model 4 leaves 16.
    ba.VFDF -= ParameterCount(m);
    ba.FileName = Path;
    ba.FTime = Now;
    ba.MRepAdj = CAdjustRep;
    ba.Covar = ComparisonVF.Covar;
    ba.MB1 = c.ba[0];
    ba.MB2 = c.ba[1];
    ba.MB3 = c.ba[2];
    ba.MJ = c.ba[3];
    // Model 7 is proportional to the square of the mean, so it gives no usable SD at zero; it is
    // refused here before the confidence interval tests.
    if (m == 7 && BAMeanShift > 0)
        return 20;
    // Models 1 to 4 have their own availability flag, while 7 to 10 share the flag of model 1,
    // whose parameter row they use. Models 5 and 6 are not tested and pass on the degrees of
    // freedom alone.
    bool ci = true;
    if (m >= 1 && m <= 4)
        ci = ComparisonVF.CIAvail[m];
    else if (m >= 7 && m <= 10)
        ci = ComparisonVF.CIAvail[1];
    // The t quantile below needs at least one degree of freedom. With 3 and model 2, 3 - 3 = 0
    // remain and code 5 is returned.
    if (!ci || ba.VFDF < 1)
        return 5;
    ba.VFT = StudentTQuantile(ba.VFDF, 0.05);
    const int code = CheckNormalisingModel(ba.MDelta, m, ba.MB1, ba.MB2, ba.MB3, ba.MJ, ba.MinX, ba.MaxX);
    if (code == 0)
        BlandAltmanState = ba;
    return code;
}

} // namespace

int TakeNormalisingFunction(const QString& Path, int CAdjustRep, int df, double Now, int m)
{
    // Only model 2 has a power, kept as a double in the fourth place of its row and rounded to an
    // integer here. ComparisonVF must already hold the function of the file at Path.
    const int J = m == 2 ? static_cast<int>(Round(ComparisonVF.VFPara[2][4])) : 0;
    return NormalisingChoice(Path, m, J, CAdjustRep, df, Now);
}

QString BrowserFileMissingText(const QString& Path)
{
    return QStringLiteral("Could not find file\r\r") + Path
        + QStringLiteral("\r\rClick the Refresh button to update the list of files.");
}

BrowserChoiceResult CheckBrowserChoice(int Tag, const QString& Path, const QString& OpenDataType, double Now)
{
    // Tested first for every tag, because the file may have gone since the list was filled; a
    // directory is refused as well.
    if (!QFileInfo(Path).isFile())
        return Refuse(ChoiceMessage::Error, BrowserFileMissingText(Path));
    // These tags need no variance function, so an existing file is enough.
    if (Tag <= 1)
        return {};
    if (Tag == 2) {
        QString dt, header;
        int n = 0;
        if (!VFFileValid(Path, dt, header, n))
            return Refuse(ChoiceMessage::Error,
                QStringLiteral("Invalid file selection.  The variance function has not been estimated.")
                    + RefreshValid);
        // Taken over only after the validation, so an invalid file leaves the earlier type and
        // header in place.
        NewGraphDataType = dt;
        NewGraphHeader = header;
        return {};
    }
    QString dt = OpenDataType;
    double CUMin = 0, CUMax = 0;
    int CAdjustRep = 0, MessageIndex = 0;
    if (!VFPredErrorValid(Path, dt, CUMin, CUMax, CAdjustRep, MessageIndex)) {
        // After a failure MessageIndex tells the reason; an unlisted value is refused with kind
        // None and no text, leaving nothing to show.
        switch (MessageIndex) {
        case 1: {
            const QString whose = Tag == 3
                ? QStringLiteral("does not match the Data Type of the currently open file.")
                : Tag == 6 ? QStringLiteral("does not match the Data Type of the Bland-Altman data.")
                           : QStringLiteral("does not match the Data Type of the regression data.");
            return Refuse(ChoiceMessage::Error,
                QStringLiteral("Invalid file selection.  The Data Type;\r\r\"") + dt
                    + QStringLiteral("\"\r\r") + whose + RefreshValid);
        }
        case 2:
            return Refuse(ChoiceMessage::Error,
                QStringLiteral("Invalid file selection.  The variance function has not been estimated.")
                    + RefreshValid);
        case 3:
            return Refuse(ChoiceMessage::Error,
                QStringLiteral("Error reading the selected file.  File corrupted?") + RefreshValid);
        default:
            return Refuse(ChoiceMessage::None, QString());
        }
    }
    // After a success the same variable carries the degrees of freedom raised by 100: 118 means
    // 18. It must therefore not be read as a message number here.
    const int df = MessageIndex - 100;
    const int m = ComparisonVF.SelModel;
    // Used by the weighting branch only; the normalising branch works out the same power itself.
    const int J = m == 2 ? static_cast<int>(Round(ComparisonVF.VFPara[2][4])) : 0;
    if (Tag == 3)
        return HistogramChoice(Path, CUMin, CUMax, CAdjustRep);
    const int code = Tag == 6 ? TakeNormalisingFunction(Path, CAdjustRep, df, Now, m)
                              : WeightingChoice(Tag, Path, m, J, Now);
    // Codes from 1 up are refusals. The browser's own wording is used, which differs from
    // WeightingMessage for the spread of weights.
    if (code >= 1)
        return Refuse(ChoiceMessage::Information, BrowserWeightingMessage(code, Tag));
    return {};
}

} // namespace qel
