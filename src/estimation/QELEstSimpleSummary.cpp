// The simple estimation summary.
#include <cmath>

#include "estimation/QELEstSimpleLibrary.h"
#include "estimation/QELEstSummary.h"
#include "estimation/QELEstSummaryText.h"
#include "grid/QELDataGrids.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"

namespace qel {
namespace {

// Turns a finished simple estimation into the text lines of its summary. MakeSimpleSummary writes
// into the grid's own list and MakeSimpleSummaryInto into a list given by the caller; both go
// through WriteSimpleSummary, which reads the engine's results and also stores two values in row 2
// of the result record. The constant model takes a short path of its own, while the other models
// share a longer one that changes its wording when the straight line was adopted. Numbers that
// cannot be worked out raise an error, which the two entry functions turn into false.
void TestOfFitParagraph(QStringList& L)
{
    L << QStringLiteral("1The test-of-fit is based on data scatter around the fitted function and")
      << QStringLiteral("1assumes the data are from a single underlying variance relationship.")
      << QStringLiteral("1However, meaningful precision data are usually collected over a period")
      << QStringLiteral("1of time and may lack homogeneity, which automatically implies greater")
      << QStringLiteral("1than expected scatter around the estimated \"average\". Lack-of-fit")
      << QStringLiteral("1(p < 0") + Sep()
            + QStringLiteral("005) is indicated by (***) and signifies either variance")
      << QStringLiteral("1function failure or data heterogeneity (or a combination of the two).");
}

// Both paths of WriteSimpleSummary put this directly before CloseSummary.
void ClosingNote(QStringList& L)
{
    L << QStringLiteral("1  ") << QStringLiteral("1  ")
      << QStringLiteral("1Note: There is no guarantee that any of the simple constrained variance")
      << QStringLiteral("1      models offered by the program will provide good approximations to")
      << QStringLiteral("1      the true underlying relationship between variance and the mean.")
      << QStringLiteral("1      The onus lies with users to specify a reasonable variance model")
      << QStringLiteral("1      based on either theoretical considerations or experience with")
      << QStringLiteral("1      similar data.");
}

// q is 0 for model 1, 1 for model 2 and 2 for the rest and for an adopted line. It has to agree
// with p in WriteSimpleSummary, because both belong to the same expected value and variance.
QString SimpleLogLRLine(const SimpleEngine& e, int Model)
{
    const int q = e.SimpleLineAdopted ? 2 : Model == 1 ? 0 : Model == 2 ? 1 : 2;
    return LogLRLineText(e.SimpleLogLR, SummaryDecimalCount(e.SimpleLogLR), e.SimpleExpectedLogLR,
        e.SimpleVarianceLogLR, q, e.Sets.NSets);
}

// Describes the model the user asked for, even if the straight line replaced it. Model 1 has its
// own text and does not come here; Ktext is used only by the power models.
void ModelParagraph(QStringList& L, int Model, const QString& Ktext)
{
    switch (Model) {
    case 2:
        L << "1Estimation of a constant CV model was specified, which is equivalent to"
          << "1estimating the variance function;"
          << "1 "
          << "1V = B1*(U**2)"
          << "1 "
          << "1where U and V denote Mean and Variance respectively, B1 is the parameter"
          << "1to be estimated and ** denotes exponentiation.";
        break;
    case 3:
        L << "1Estimation of the following mixed constant, proportional variance model"
          << "1was specified;"
          << "1 "
          << "1V = B1 + B2*(U**2)"
          << "1 "
          << "1where U and V denote Mean and Variance respectively, B1 and B2 are the"
          << "1parameters to be estimated and ** denotes exponentiation.";
        break;
    default:
        L << "1Estimation of the following constrained power variance model was"
          << "1specified;"
          << "1 " << (Model == 4 ? "1V = (B1 + B2*U)**K" : "1V = B1 + B2*(U**K)") << "1 "
          << "1where U and V denote Mean and Variance respectively, B1 and B2 are the"
          << "1parameters to be estimated, K has the user defined value " + Ktext + " and **"
          << "1denotes exponentiation.";
        break;
    }
}

// Expects a completed run: the fit in slot 1, SimpleLogLR and both time stamps must be in place.
// Lines are appended as they are worked out, so an error partway leaves those already written in
// L.
void WriteSimpleSummary(SimpleEngine& e, const TQELDataGrid& Grid, QStringList& L)
{
    TVarFunParams& vf = e.VF;
    const TEstimationSets& sets = e.Sets;
    const double E = e.SimpleExpectedLogLR, V = e.SimpleVarianceLogLR;
    // The same two values StoreSummaryRecordValues writes. That function runs only when no summary
    // callback is set, so they have to be stored here too.
    vf.VFPara[2][1] = E + 100000;
    vf.VFPara[2][2] = V + 100000;
    L.clear();
    QString fileLine;
    // fileLine is filled here and handed to CloseSummary at the end, so it must live through the
    // whole function.
    AppendOpeningBlocks(L, Grid, sets, fileLine);
    L << QStringLiteral("1Estimation Mode:  Estimate a simple constrained variance function")
      << QStringLiteral("1  ") << QStringLiteral("1  ");
    // The decimals are chosen from the expected value and used for the variance as well, so the
    // two figures in the sentence match.
    const int dec = SummaryDecimalCount(E);
    const int model = e.Choice.Model;
    const double b1 = vf.VFPara[1][1], b2 = vf.VFPara[1][2], k = vf.VFPara[1][3];

    // The constant model needs no computing time, valid range or relative change, so it closes the
    // summary early. E and V are printed unreduced, in line with q = 0.
    if (model == 1) {
        L << "1The constant variance model, V = B1, was specified and the value of B1"
          << "1is the weighted average of the sample variances. This selection implies"
          << "1a belief that there is no relationship between variance and the mean."
          << "1 "
          << "1B1 = " + ParamText(b1, false) << "1  "
          << "1  "
          << "1The log likelihood ratio (Log[LR]) for testing goodness-of-fit has an"
          << "1expected value " + Fixed(10, dec, E) + " and variance "
                + FormatFixedOrFewerDecimals(10, dec, V) + " for this data set."
          << "1 " << SimpleLogLRLine(e, model) << "1 ";
        TestOfFitParagraph(L);
        ClosingNote(L);
        CloseSummary(L, fileLine, vf);
        return;
    }

    const QString time = ComputingTimeText(sets.EstimationStart, sets.EstimationEnd);
    const QString start = "Estimation commenced at " + Stamp(2, sets.EstimationStart) + " and required";
    QString L1, L2;
    // The constant CV model is solved in closed form, so only the time is reported, without an
    // iteration count.
    if (model == 2) {
        L1 = start;
        L2 = time + "computing time and yielded,";
    } else {
        L1 = start + " " + QString::number(e.SimpleIterations);
        L2 = "iterations and " + time + "computing time and yielded,";
    }
    // Placeholders for the adopted line, which sets its own text for the relative change and does
    // not use them.
    double vMin = 1, vMax = 1;
    QString relative;
    ModelParagraph(L, model, FormatToDecimalPosition(5, 2, e.PowerExponent()).trimmed());
    if (!e.SimpleLineAdopted) {
        L << "1 "
          << "1" + L1 << "1" + L2 << "1 ";
        if (model == 2)
            L << "1B1 = " + ParamText(b1, true);
        else
            L << "1B1 = " + ParamText(b1, true) + ", B2 = " + ParamText(b2, true);
        // Works from the parameters in the result record, so the predictions belong to the B1, B2
        // and K that were reported. With model 3, B1 = 1, B2 = 0.5, UMin = 2 and UMax = 10 they
        // are 3 and 51.
        const auto value = [&](double U) {
            switch (model) {
            case 2:
                return Checked(b1 * U * U);
            case 3:
                return Checked(b1 + b2 * U * U);
            case 4:
                return Power(b1 + b2 * U, k);
            default:
                return Checked(b1 + b2 * Power(U, k));
            }
        };
        vMin = value(sets.UMin);
        vMax = value(sets.UMax);
    } else {
        L << "1 "
          << "1Preliminary calculations indicated constant variance. The variance"
          << "1function was therefore reduced to the straight line model,"
          << "1V = B1 + B2*U, which yielded,"
          << "1 "
          << "1B1 = " + ParamText(b1, false) + ", B2 = " + ParamText(b2, true);
        // A filled text keeps RelativeChangeLine from being called below; a flat line has no
        // change to report.
        relative = QStringLiteral("1Variance:  Nil        SD:  Nil");
    }

    // The expected value drops by p and the variance by 2 * p. For E = 12 and V = 20 a
    // two-parameter model prints 10 and 16.
    const int p = e.SimpleLineAdopted ? 2 : model == 2 ? 1 : 2;
    L << "1  "
      << "1  "
      << "1The log likelihood ratio (Log[LR]) for testing goodness-of-fit has an"
      << "1expected value " + FormatFixedOrFewerDecimals(10, dec, E - p) + " and variance "
            + FormatFixedOrFewerDecimals(10, dec, V - 2 * p) + " for this data set."
      << "1 " << SimpleLogLRLine(e, model) << "1 ";
    TestOfFitParagraph(L);
    // The flag is set only when the covariance was accepted or, for constant CV, when it was taken
    // directly from B1.
    if (!vf.CIAvail[1]) {
        L << "1  "
          << "1  "
          << "1Confidence intervals could not be calculated for this function due to"
          << "1a matrix inversion failure (usually occurs when variance is exactly"
          << "1constant or one or more extreme data values are present).";
    }
    L << "1  "
      << "1  "
      << "1The valid range of the variance function is;"
      << "1Umin = " + RangeText(sets.UMin) + "  to  Umax = " + RangeText(sets.UMax) << "1 ";
    if (relative.isEmpty())
        relative = RelativeChangeLine(vMin, vMax);
    // RelativeChangeLine may return no text, and its heading is then left out as well.
    if (!relative.isEmpty())
        L << "1Predicted relative change between Umin and Umax;" << relative;
    ClosingNote(L);
    CloseSummary(L, fileLine, vf);
}

} // namespace
} // namespace qel

// The result decides the fate of the run: on false, FinishRun sets SelModel to -1. A null Grid is
// refused before anything is touched. Errors other than the two caught here pass through to the
// caller.
bool MakeSimpleSummary(qel::SimpleEngine& Engine, TQELDataGrid* Grid)
{
    if (!Grid)
        return false;
    // Cleared before the work starts, so a failure at the very beginning does not leave the lines
    // of an earlier run.
    Grid->VFEstDetails.clear();
    try {
        qel::FailurePoint("summary lines");
        qel::WriteSimpleSummary(Engine, *Grid, Grid->VFEstDetails);
        return true;
    } catch (const EMathError&) {
        // Numbers of the summary that cannot be worked out; any other failure goes on.
        return false;
    } catch (const qel::EConvertError&) {
        return false;
    }
}

// Leaves the grid's stored summary alone, but still writes row 2 of the engine's result record. On
// false, Lines may hold the part written before the error.
bool MakeSimpleSummaryInto(qel::SimpleEngine& Engine, const TQELDataGrid& Grid, QStringList& Lines)
{
    Lines.clear();
    try {
        qel::FailurePoint("summary lines");
        qel::WriteSimpleSummary(Engine, Grid, Lines);
        return true;
    } catch (const EMathError&) {
        // Numbers of the summary that cannot be worked out; any other failure goes on.
        return false;
    } catch (const qel::EConvertError&) {
        return false;
    }
}
