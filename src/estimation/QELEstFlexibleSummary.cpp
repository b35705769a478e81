// The flexible estimation summary: the Summary and Numerical Details sections of a run.
#include <algorithm>
#include <cmath>

#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSummary.h"
#include "estimation/QELEstSummaryText.h"
#include "grid/QELDataGrids.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"

namespace qel {
namespace {

// Table cells for parameters and Log[LR] share the two fixed arguments 1 and 0 here, so their
// columns differ only in width, decimals, significant digits and sign room.
QString Sci(int Width, int Decimals, int Significant, double X, bool SignRoom)
{
    return FormatNumberOrScientific(Width, Decimals, Significant, X, 1, 0, SignRoom);
}

// The trace rows keep iteration counts and form flags as doubles, so they are rounded before being
// printed as integers.
QString Int(int Width, double X)
{
    return FormatIntegerFixedWidth(int(Round(X)), Width);
}

// Trimmed because the percentage is placed inside a sentence, directly before its % sign, and not
// in a column.
QString Pct(double R)
{
    return FormatToDecimalPosition(3, 2, R).trimmed();
}

// Turns the results held by a FlexibleEngine into text lines, where a leading 1 marks the summary
// and a leading 2 the numerical details. Result reports which variance function was adopted and
// notes in fourShown and altShown which search tables Details must print, so it has to run first.
// Neither flag is cleared by Write, so each writer serves one summary; both callers below build a
// new one. Writing also changes the engine, because parts of VF.VFPara are filled on the way.
class FlexibleSummaryWriter {
public:
    FlexibleSummaryWriter(FlexibleEngine& Engine, const TQELDataGrid& Grid, const FlexibleSummaryRun* Run)
        : run(Run)
        , e(Engine)
        , g(Grid)
        , vf(Engine.VF)
        , sets(Engine.Sets)
        , opt(Engine.Options)
        , E(Engine.ExpectedLogLR)
        , V(Engine.VarianceLogLR)
    {
    }

    void Write(QStringList& Lines)
    {
        // The expected value and variance are stored with 100000 added, so 12.5 is kept as
        // 100012.5, and a reader of these two elements has to subtract it again. Column 5 starts
        // at -1 and receives a Log[LR] only when the matching function is reported, so -1 remains
        // for the others.
        vf.VFPara[1][3] = E + 100000;
        vf.VFPara[1][4] = V + 100000;
        for (int r = 1; r <= 5; ++r)
            vf.VFPara[r][5] = -1;
        // This first precision comes from E and serves the explanation and the constant variance
        // case. StandardResult replaces it before any other Log[LR] is printed.
        dec = SummaryDecimalCount(E);
        // Add writes through L, so the pointer has to be set before the first call of Add.
        L = &Lines;
        Lines.clear();
        QString fileLine;
        // The opening blocks also hand back fileLine, which is kept until CloseSummary needs it at
        // the end.
        AppendOpeningBlocks(Lines, g, sets, fileLine);
        Add("1Estimation Mode:  Evaluate flexible 3 or 4-parameter variance functions");
        Add("1  ");
        Explanation();
        Result();
        Details();
        CloseSummary(Lines, fileLine, vf);
    }

private:
    void Add(const QString& Line) { *L << Line; }
    void Add(const char* Line) { *L << QString::fromUtf8(Line); }

    // Kind picks both the Log[LR] and the number of parameters p: 1 is the straight line (2), 2
    // the standard function (3), 3 the alternative (3) and 4 the four-parameter function (4).
    // Element 0 is a filler, so Kind must be 1 to 4.
    QString LogLRLine(int Kind)
    {
        const double values[5] = { 0, e.LineLogLR, e.StdLogLR, e.AltLogLR, e.FourLogLR };
        const int p[5] = { 0, 2, 3, 3, 4 };
        return LogLRLineText(values[Kind], dec, E, V, p[Kind], sets.NSets);
    }

    QString A() const { return QString::number(opt.UMaxDiv); }
    QString B() const { return QString::number(opt.UMinMult); }
    // Builds only the wording of the upper limit from the user's options; nothing is computed from
    // Umin or Umax here. With UMaxDiv 3 and UMinMult 10 the text is Min(Umax/3, 10*Umin).
    QString RangeR() const { return "Min(Umax/" + A() + ", " + B() + "*Umin)"; }

    // MinVarMult is a percentage that is printed as a factor in front of Vmin. A value of 5
    // becomes 0.05* and 50 becomes 0.5*, while 100 gives an empty text so that the sentence simply
    // says Vmin.
    QString Ctext() const
    {
        const int c100 = opt.MinVarMult;
        if (c100 == 100)
            return {};
        if (c100 < 10)
            return FormatFixedWidth(4, 2, c100 / 100.0) + '*';
        return FormatFixedWidth(3, 1, c100 / 100.0) + '*';
    }

    // Percentage by which Other lies below Std. From 200 to 190 gives 5, and from 200 to 210 gives
    // 0 because a rise is cut off at zero. A Std that is zero, negative or NaN also gives 0, which
    // avoids the division.
    static double Reduction(double Std, double Other)
    {
        if (!(Std > 0))
            return 0;
        return std::max(0.0, 100 * (Std - Other) / Std);
    }

    // Mostly fixed text; only E, V and the decimal separator are filled in. The letters in it
    // stand for options used further down: A is UMaxDiv, B is UMinMult, C is MinVarMult, D is
    // E4Reduction and E is E3Reduction. The numbered steps follow the order of the tests in
    // Result, so a change of that order has to be made in both places.
    void Explanation()
    {
        Add("1In what follows U and V denote Mean and Variance respectively, B1, B2,");
        Add("1B3 and J are variance function parameters, ** = exponentiation, (-CI)");
        Add("1indicates rare cases when confidence intervals are unavailable due to");
        Add("1a matrix inversion failure and Log[LR] is the log likelihood ratio for");
        Add("1testing goodness-of-fit (it has an expected value [" + Fixed(10, dec, E) + " - p] and");
        Add("1variance [" + FormatFixedOrFewerDecimals(10, dec, V) + " - 2*p] for this data"
            + " set, where p is the number of");
        Add("1variance function parameters). The test-of-fit is based on data scatter");
        Add("1around the fitted function and assumes the data are from a single");
        Add("1underlying variance relationship. However, meaningful precision data");
        Add("1are usually collected over a period of time and may lack homogeneity,");
        Add("1which automatically implies greater than expected scatter around the");
        Add("1estimated \"average\". Lack-of-fit (p < 0" + Sep() + "005) is indicated by (***)");
        Add("1and signifies either variance function failure or data heterogeneity.");
        Add("1 ");
        Add("1Estimation is based around the monotone 3-parameter variance function,");
        Add("1V = (B1 + B2*U)**J and involves the following sequential steps which");
        Add("1are under user control (see program menu item Calculations & Plots >");
        Add("1Variance Function Estimation Options);");
        Add("1(1) If variance is exactly constant then V = B1 + B2*U is adopted as");
        Add("1    the appropriate variance function and estimation terminates.");
        Add("1(2) If the 3-parameter function exhibits a sharp \"hook\" at either");
        Add("1    end or cannot be distinguished from a straight line model, then");
        Add("1    the function V = B1 + B2*U is adopted and estimation terminates.");
        Add("1(3) Otherwise, the 4-parameter function, V = B1 + B2*U + B3*(U**J) is");
        Add("1    estimated (unless suppressed by the user) to provide for rare cases");
        Add("1    of a variance turning point near zero. It must produce a minimum");
        Add("1    between Umin and Min(Umax/A, B*Umin), predicted variance >= C*Vmin");
        Add("1    and at least a D% reduction in Log[LR]. The function is adopted if");
        Add("1    it satisfies these criteria and estimation terminates.");
        Add("1(4) Otherwise, an alternative monotone 3-parameter variance function,");
        Add("1    V = B1 + B2*(U**J) is estimated (unless suppressed by the user). It");
        Add("1    is adopted if it produces at least an E% reduction in Log[LR].");
        Add("1Criteria A - E in steps (3) and (4) are under user control.  If an");
        Add("1alternative variance function is adopted as a result of steps (2)-(4),");
        Add("1it is used in all graphical contexts and as a weighting function in");
        Add("1regression. However, the standard 3-parameter function is available");
        Add("1for selection in variance function plots for comparison purposes.");
        Add("1 ");
    }

    // Follows the decision order of the estimation and stops at the first function that settles
    // the matter. Each way out calls Range once, after vMin and vMax have been set from the
    // function adopted or relative has been given a fixed text.
    void Result()
    {
        vMin = vMax = 1;
        relative.clear();
        // StandardResult is skipped on this path, so dec still comes from E and row 2 of VFPara
        // keeps -1 in column 5.
        if (e.ConstantVariance) {
            vf.VFPara[1][5] = e.LineLogLR;
            Add("1  ");
            Add("1Preliminary calculations indicated constant variance. The variance");
            Add("1function has therefore been reduced to the straight line model,");
            Add(QString("1V = B1 + B2*U") + (vf.CIAvail[1] ? ", " : " (-CI), ") + "which yielded,");
            Add("1B1 = " + ParamText(vf.VFPara[1][1], false) + ", B2 = " + ParamText(vf.VFPara[1][2], true));
            Add(LogLRLine(1));
            // A text set here stops Range from working out a change from vMin and vMax, which are
            // both still 1.
            relative = QStringLiteral("1Variance:  Nil        SD:  Nil");
            Range();
            return;
        }
        // Runs before the test for the straight line because the sentences that follow say "This
        // function" and mean the standard one just described.
        StandardResult();
        if (vf.OfferLine) {
            vf.VFPara[1][5] = e.LineLogLR;
            QString text;
            if (vf.Hook) {
                Add("1This function exhibits the \"hook\" effect and the variance function");
                text = "1adopted is therefore V = B1 + B2*U ";
            } else {
                Add("1This function is virtually indistinguishable from a straight line and");
                text = "1the variance function adopted is therefore V = B1 + B2*U ";
            }
            if (!vf.CIAvail[1])
                text += "(-CI) ";
            Add(text + "where,");
            const double b1 = vf.VFPara[1][1], b2 = vf.VFPara[1][2];
            Add("1B1 = " + ParamText(b1, true) + ", B2 = " + ParamText(b2, true));
            Add(LogLRLine(1));
            // Replaces the predictions left by StandardResult, so that the relative change in
            // Range belongs to the adopted line. With B1 = 1 and B2 = 2, a Umin of 0.5 gives 2.
            vMin = b1 + b2 * sets.UMin;
            vMax = b1 + b2 * sets.UMax;
            Range();
            return;
        }
        FourParameterResult();
        // Stage 6 is the outcome in which FourParameterResult announces adoption. Below that the
        // alternative function gets its own paragraph, whether or not it was estimated.
        if (e.FourTrace.Stage < 6)
            AlternativeResult();
        Range();
    }

    // Reports the effort and the standard 3-parameter fit, and leaves behind two things for later
    // code: the precision dec for Log[LR] values, and vMin and vMax, which hold unless another
    // function is adopted.
    void StandardResult()
    {
        vf.VFPara[2][5] = e.StdLogLR;
        // The standard fit always counts. The other two add their grid, walk and refinement
        // iterations only when FitAvail says that a fit exists.
        int n = e.StdTrace.GridIterations + e.StdTrace.RefineIterations;
        if (vf.FitAvail[3])
            n += e.AltTrace.GridIterations + e.AltTrace.WalkIterations + e.AltTrace.RefineIterations;
        if (vf.FitAvail[4])
            n += e.FourTrace.GridIterations + e.FourTrace.WalkIterations + e.FourTrace.RefineIterations;
        QDateTime start = sets.EstimationStart, end = sets.EstimationEnd;
        // A supplied run record overrides both the count and the times. Its computing time is in
        // days and is converted to milliseconds, so 0.001 day puts the end 86400 ms after the
        // start.
        if (run) {
            n = run->Iterations;
            start = run->CommencedAt;
            end = start.addMSecs(qint64(std::llround(run->ComputingDays * 86400000.0)));
        }
        Add("1Estimation commenced at " + Stamp(2, start) + " and required " + QString::number(n));
        Add("1iterations and " + ComputingTimeText(start, end) + "computing time.");
        Add("1 ");
        // From here on the sentences and the table cells of LogLRCell use a precision based on the
        // grid value instead of E, which keeps both sections in step.
        dec = SummaryDecimalCount(e.StdGridLogLRMax);
        // The form flag is stored as a double: 0 means (B1 + B2*U)**J, a positive value B1*(B2 +
        // U)**J and a negative one B1*(B2 - U)**J. B1 and B2 therefore mean different things from
        // form to form.
        const int s = int(Round(vf.VFPara[2][4]));
        QString text;
        if (s == 0) {
            text = "1V = (B1 + B2*U)**J ";
        } else {
            Add("1The standard 3-parameter variance function was reparameterized to");
            text = s > 0 ? "1V = B1*(B2 + U)**J " : "1V = B1*(B2 - U)**J ";
        }
        // The pieces join into one sentence. With a positive flag and no confidence interval it
        // reads "V = B1*(B2 + U)**J (-CI) and yielded parameter values,".
        if (!vf.CIAvail[2])
            text += "(-CI) ";
        if (s != 0)
            text += "and ";
        Add(text + "yielded parameter values,");
        const double b1 = vf.VFPara[2][1], b2 = vf.VFPara[2][2], j = vf.VFPara[2][3];
        Add("1B1 = " + ParamText(b1, true) + ", B2 = " + ParamText(b2, true) + ", J = " + ExponentText(j));
        Add(LogLRLine(2));
        Add("1 ");
        // Evaluates the same form that was printed above. In form 0, B1 = 1, B2 = 2 and J = 2 give
        // 49 at U = 3; in the negative form, B1 = 2, B2 = 10 and J = -1 give 0.4 at U = 5.
        const auto std = [&](double U) {
            if (s == 0)
                return Power(b1 + b2 * U, j);
            return Checked(b1 * Power(s > 0 ? b2 + U : b2 - U, j));
        };
        vMin = std(sets.UMin);
        vMax = std(sets.UMax);
    }

    // Explains in one paragraph why the function was not estimated, why it was rejected, or that
    // it was adopted. Reasons that come from the data or the options are tested first, and Stage
    // is consulted only when none of them applies. Stages 5 and above set fourShown, so the tables
    // are printed for a rejected fit that came this far as well as for an adopted one.
    void FourParameterResult()
    {
        const int state = e.FourTrace.Stage;
        const QString fn = "Function V = B1 + B2*U + B3*(U**J)";
        if (sets.UMin < 0) {
            Add("1" + fn + " cannot be estimated when negative");
            Add("1mean values are present.");
        } else if (!opt.EstimateE4) {
            Add("1" + fn + " was suppressed by the user.");
        } else if (vf.Subdivision) {
            Add("1Estimation of function V = B1 + B2*U + B3*(U**J) is suppressed when the");
            Add("1data have been subdivided to produce five or more sets.");
        } else if (sets.NSets < 5) {
            Add("1This file has only " + QString::number(sets.NSets)
                + " valid sets but a minimum of 5 sets are required");
            Add("1for estimating function V = B1 + B2*U + B3*(U**J).");
        } else if (!e.FourParamAllowed) {
            Add("1" + fn + " is required to produce a minimum");
            Add("1within the range Umin to " + RangeR() + ", but these criteria");
            Add("1generate an upper limit <= Umin with the current data.");
        } else if (state < 3) {
            Add("1A numerical problem occurred while estimating variance function");
            Add("1V = B1 + B2*U + B3*(U**J). This usually indicates one or more extreme");
            Add("1data values.");
        } else if (state == 3) {
            Add("1" + fn + " failed to produce a minimum within");
            Add("1the range Umin to " + RangeR() + ".");
        } else if (state == 4) {
            Add("1" + fn + " did produce a minimum within the");
            Add("1required range Umin to " + RangeR() + ", but it also produced a");
            Add("1\"hook\" at the upper end.");
        } else if (state == 5) {
            Add("1" + fn + " did produce a minimum within the");
            Add("1required range R = Umin to " + RangeR() + ", with the constraint");
            Add("1predicted variance >= " + Ctext() + "Vmin where Vmin is the minimum observed");
            const double r = Reduction(e.StdLogLR, e.FourLogLR);
            // Gains up to 0.006% are worded as no reduction. This includes the 0 that Reduction
            // returns when the four-parameter Log[LR] is the higher one.
            if (r <= 0.006) {
                Add("1variance within range R. However, it failed to reduce the Log[LR].");
            } else {
                Add("1variance within range R. However, it reduced Log[LR] by only " + Pct(r) + "%");
                Add("1when acceptance currently requires a reduction >" + QString::number(opt.E4Reduction)
                    + "%.");
            }
            // The function is not adopted here, so vMin and vMax keep the predictions of the
            // standard function although the tables will be shown.
            fourShown = true;
        } else {
            Add("1" + fn + " produced a minimum within the");
            // With a required reduction of 0 the sentence would otherwise speak of "at least the
            // required 0%".
            if (opt.E4Reduction == 0) {
                Add("1required range R = Umin to " + RangeR() + " and also produced a");
                Add("1reduction in the Log[LR]. Predicted variance was constrained to be >=");
            } else {
                Add("1required range R = Umin to " + RangeR() + " and reduced Log[LR] by");
                Add("1at least the required " + QString::number(opt.E4Reduction)
                    + "%. Predicted variance was constrained to be >=");
            }
            Add("1" + Ctext() + "Vmin where Vmin is the minimum observed variance within range R.");
            Add("1" + fn + " " + (vf.CIAvail[4] ? QString() : QStringLiteral("(-CI) "))
                + "is therefore adopted where,");
            const double b1 = vf.VFPara[4][1], b2 = vf.VFPara[4][2], b3 = vf.VFPara[4][3],
                         j = vf.VFPara[4][4];
            Add("1B1 = " + ParamText(b1, true) + ", B2 = " + ParamText(b2, true)
                + ", B3 = " + ParamText(b3, true) + ", J = " + ExponentText(j));
            Add(LogLRLine(4));
            // Umin cannot be negative here, since the first branch has taken that case, so Power
            // is not given a negative mean. With B1 = 1, B2 = -0.5, B3 = 0.25 and J = 2, a mean of
            // 4 gives 1 - 2 + 4 = 3.
            vMin = Checked(b1 + b2 * sets.UMin + b3 * Power(sets.UMin, j));
            vMax = Checked(b1 + b2 * sets.UMax + b3 * Power(sets.UMax, j));
            fourShown = true;
        }
    }

    // Same pattern as FourParameterResult with fewer stages: below 3 is a numerical problem, 3 a
    // hook, 4 too small a gain, and anything higher means adoption. Stage 4 and above set
    // altShown. Only adoption replaces vMin and vMax.
    void AlternativeResult()
    {
        const int state = e.AltTrace.Stage;
        const QString fn = "Function V = B1 + B2*(U**J)";
        Add("1 ");
        if (sets.UMin < 0) {
            Add("1" + fn + " cannot be estimated when negative mean");
            Add("1values are present.");
        } else if (!opt.EstimateE3) {
            Add("1Function V = B1 + B2(U**J) was suppressed by the user.");
        } else if (vf.Subdivision) {
            Add("1Estimation of function V = B1 + B2*(U**J) is suppressed when the data");
            Add("1have been subdivided to produce four or more sets.");
        } else if (state < 3) {
            Add("1A numerical problem occurred while estimating variance function");
            Add("1V = B1 + B2*(U**J). This usually indicates one or more extreme data");
            Add("1values.");
        } else if (state == 3) {
            Add("1" + fn + " exhibited the \"hook\" effect.");
        } else if (state == 4) {
            const double r = Reduction(e.StdLogLR, e.AltLogLR);
            // Uses the same 0.006% limit as the four-parameter text, again measured against the
            // standard function's Log[LR].
            if (r <= 0.006) {
                Add("1" + fn + " failed to reduce the log[LR].");
            } else {
                Add("1" + fn + " reduced the log[LR] by only " + Pct(r) + "% when");
                Add("1acceptance currently requires a reduction >" + QString::number(opt.E3Reduction) + "%.");
            }
            altShown = true;
        } else {
            if (opt.E3Reduction == 0) {
                Add("1" + fn + " produced a reduction in the Log[LR] and is");
                Add("1therefore adopted where,");
            } else {
                Add("1" + fn + " reduced Log[LR] by at least the required");
                Add("1" + QString::number(opt.E3Reduction) + "% and is therefore adopted where,");
            }
            const double b1 = vf.VFPara[3][1], b2 = vf.VFPara[3][2], j = vf.VFPara[3][3];
            Add("1B1 = " + ParamText(b1, true) + ", B2 = " + ParamText(b2, true)
                + ", J = " + ExponentText(j));
            Add(LogLRLine(3));
            // These overwrite the standard predictions. With B1 = 1, B2 = 2 and J = 2, a mean of 3
            // gives 1 + 2 * 9 = 19.
            vMin = Checked(b1 + b2 * Power(sets.UMin, j));
            vMax = Checked(b1 + b2 * Power(sets.UMax, j));
            altShown = true;
        }
    }

    void Range()
    {
        Add("1  ");
        Add("1 ");
        Add("1The valid range of the variance function is;");
        Add("1Umin = " + RangeText(sets.UMin) + "  to  Umax = " + RangeText(sets.UMax));
        Add("1 ");
        // A relative text that is already set wins, which is how constant variance prints Nil.
        // RelativeChangeLine may itself return an empty text, and then the heading is left out
        // together with the line.
        if (relative.isEmpty())
            relative = RelativeChangeLine(vMin, vMax);
        if (!relative.isEmpty()) {
            Add("1Predicted relative change between Umin and Umax;");
            Add(relative);
        }
    }

    // Prints tables from the engine's stored trace rows. It depends on fourShown and altShown from
    // Result, and on dec from StandardResult for the Log[LR] columns.
    void Details()
    {
        Add("2Variance Function Estimation:  Numerical Details");
        Add("2  ");
        Add("2 ");
        if (e.ConstantVariance) {
            Add("2Estimation was terminated because variance is constant for this data");
            Add("2set. The variance function is a horizontal straight line.");
            return;
        }
        StandardDetails();
        if (fourShown)
            FourDetails();
        if (e.FourNoteShown) {
            Add("2 ");
            Add("2 ");
            for (int i = 1; i <= 7; ++i)
                Add("2" + e.FourNoteLines[i]);
            Add("2 ");
            Add("2" + e.FourNoteLines[8]);
            Add("2 ");
            Add("2" + e.FourNoteLines[9]);
        }
        if (altShown)
            AltDetails();
    }

    QString LogLRCell(double X) const { return Sci(10, dec, 3, X, false); }

    // A StdRows row holds the iteration count, B1, B2, J, the form flag and Log[LR] in elements 1
    // to 6. The refinement rows have no form flag, so there Log[LR] is element 5.
    void StandardDetails()
    {
        Add("2Variance function:   V = (B1 + B2*U)**J   [1]");
        Add("2 ");
        Add("2The function is reparameterized for small J (|J| <= 0" + Sep() + "5) to either,");
        Add("2 ");
        Add("2   V = B1*(B2 + U)**J   [2]       or       V = B1*(B2 - U)**J   [3]");
        Add("2 ");
        Add("2The form of the function is indicated below by \"Para\" which takes");
        Add("2values 0, +1 or -1 to indicate equation [1], [2] or [3] respectively.");
        Add("2 ");
        const auto& tr = e.StdTrace;
        Add(tr.CandidateCount == 1 ? "2Preliminary Parameter Search: (* indicates proximity to the minimum)"
                                   : "2Preliminary Parameter Search: (* indicates proximity to a minimum)");
        Add("2 ");
        Add("2 Number of");
        Add("2Iterations       B1                 B2           J    Para   Log[LR]");
        // The 22 search rows are shown as two blocks of 11, with a blank line before rows 1 and
        // 12.
        for (int i = 1; i <= 22; ++i) {
            if (i == 1 || i == 12)
                Add("2 ");
            const double* row = e.StdRows[i];
            // A row without a positive count, or with Log[LR] at -0.5 or lower, has no usable fit,
            // so only its J is shown.
            if (Round(row[1]) > 0 && row[6] > -0.5) {
                QString line = "2  " + Int(2, row[1]) + "  " + Sci(18, 8, 4, row[2], true) + " "
                    + Sci(18, 8, 4, row[3], true) + "  " + FormatFixedWidth(8, 4, row[4]) + "  "
                    + Int(2, row[5]) + "  " + LogLRCell(row[6]);
                if (i == tr.Candidates[0] || i == tr.Candidates[1])
                    line += '*';
                Add(line);
            } else {
                // The 45 blanks keep J in its column: in a full row the mark, count, B1, B2 and
                // gaps take 3 + 2 + 2 + 18 + 1 + 18 + 2 = 46 characters, the same as the mark plus
                // 45 blanks.
                Add("2" + QString(45, ' ') + FormatFixedWidth(8, 4, row[4]));
            }
        }
        Add("2  ");
        Add("2Final Parameter Refinement:");
        Add("2 ");
        // The section ends here for large |J|, so the refinement rows are not read.
        if (tr.LargeJ) {
            Add("2None required. The preliminary search indicates a solution with");
            Add("2large |J|. No further parameter refinement is warranted.");
            return;
        }
        Add("2Iteration");
        Add("2 Number            B1                 B2            J       Log[LR]");
        // The two extra rows leave room for starting rows, which are numbered 0. Five refinement
        // iterations let the loop reach row 7, and the capacity keeps it inside the table.
        const int last = std::min(tr.RefineIterations + 2, FlexibleEngine::StdRefineCapacity);
        for (int i = 1; i <= last; ++i) {
            const double* row = e.StdRefineRows[i];
            // A row numbered 0 opens a new block and gets a blank line before it. If its J is also
            // practically zero, it is taken as the unused end of the table.
            if (Round(row[1]) == 0) {
                if (std::fabs(row[4]) < 1e-16)
                    break;
                Add("2 ");
            }
            Add("2" + Int(4, row[1]) + "    " + Sci(18, 8, 4, row[2], true) + " "
                + Sci(18, 8, 4, row[3], true) + "  " + FormatFixedWidth(9, 5, row[4]) + "  "
                + LogLRCell(row[5]));
        }
    }

    // Formats elements 2 to 6, that is B1, B2, B3, J and Log[LR]. The count in element 1 is left
    // to the caller because some rows are printed without it. J gets 4 decimals in the searches
    // and 5 in the final refinement.
    QString FourCells(const std::array<double, 7>& r, int JWidth, int JDecimals) const
    {
        return Sci(14, 8, 4, r[2], true) + " " + Sci(14, 8, 4, r[3], true) + " " + Sci(14, 8, 4, r[4], true)
            + " " + FormatFixedWidth(JWidth, JDecimals, r[5]) + " " + LogLRCell(r[6]);
    }

    // Shared by the four-parameter and the alternative tables. Both arguments are complete lines,
    // so they must carry their own leading 2.
    void DetailsRule(const char* Function, const char* Columns)
    {
        Add("2  ");
        Add("2" + QString(70, '_'));
        Add("2  ");
        Add("2 ");
        Add(Function);
        Add("2 ");
        Add("2Preliminary Parameter Search: (* indicates proximity to a minimum)");
        Add("2 ");
        Add("2 Number of");
        Add(Columns);
    }

    void PartialHeading(const char* Columns)
    {
        Add("2  ");
        Add("2Partial Parameter Refinement: (* indicates proximity to a minimum)");
        Add("2 ");
        Add("2 Number of");
        Add(Columns);
    }

    // Reads one array in three ranges: rows 1 to 90 are the preliminary search, 91 to 135 the
    // partial refinements with nine rows for each of up to five candidates, and 136 onwards the
    // final refinement. The Log[LR] is stored in VFPara here, so it is recorded for a rejected but
    // shown function too.
    void FourDetails()
    {
        vf.VFPara[4][5] = e.FourLogLR;
        const char* columns = "2Iterations   B1             B2             B3         J      Log[LR]";
        DetailsRule("2Variance function:   V = B1 + B2*U + B3*(U**J)", columns);
        const auto& tr = e.FourTrace;
        // The limit of 5 keeps the partial rows below the final ones, as 90 + 9 * 5 = 135.
        const int count = std::clamp(tr.CandidateCount, 0, 5);
        for (int i = 1; i <= 90; ++i) {
            // Row 11 is left out of the listing, so the first block, which ends at row 45, shows
            // 44 rows.
            if (i == 11)
                continue;
            if (i == 1 || i == 46)
                Add("2 ");
            const auto& r = e.FourRows[std::size_t(i)];
            const long long it = Round(r[1]);
            // Rows without a usable fit print an overflow text and J. A count of 0 leaves the
            // number column blank, while any other count is still shown.
            if (it > 0 && r[6] > -0.5) {
                QString line = "2 " + Int(3, r[1]) + " " + FourCells(r, 8, 4);
                for (int k = 0; k < count; ++k)
                    if (tr.Candidates[k] == i)
                        line += '*';
                Add(line);
            } else if (it == 0) {
                // Widths are chosen to keep J aligned: 1 + 19 + 18 + 13 = 51 characters come
                // before it, as in a full row. The variant with a count reaches 51 too, as 2 + 3 +
                // 15 + 18 + 13.
                Add("2" + QString(19, ' ') + "Numerical overflow" + QString(13, ' ')
                    + FormatFixedWidth(8, 4, r[5]));
            } else {
                Add("2 " + Int(3, r[1]) + QString(15, ' ') + "Numerical overflow" + QString(13, ' ')
                    + FormatFixedWidth(8, 4, r[5]));
            }
        }
        PartialHeading(columns);
        // Candidate k, counted from 0, owns rows 91 + 9k to 99 + 9k, so the second one has 100 to
        // 108. A blank line separates the groups.
        for (int i = 91; i <= 90 + 9 * count; ++i) {
            if ((i - 91) % 9 == 0)
                Add("2 ");
            const auto& r = e.FourRows[std::size_t(i)];
            const long long it = Round(r[1]);
            QString line;
            // Here the count also carries a row state. Values of -2 and below are printed without
            // a number, with blanks of the same width in its place, and 0 and -1 are skipped.
            if (it > 0)
                line = "2 " + Int(3, r[1]) + " " + FourCells(r, 8, 4);
            else if (it <= -2)
                line = "2     " + FourCells(r, 8, 4);
            else
                continue;
            for (int k = 0; k < count; ++k)
                if (tr.BestRows[k] == i)
                    line += '*';
            Add(line);
        }
        Add("2  ");
        Add("2Final Parameter Refinement:");
        Add("2 ");
        Add("2Iteration");
        Add("2 Number      B1             B2             B3          J      Log[LR]");
        // The final range holds one row for each start and one for each iteration. Two starts and
        // seven iterations end at row 144, which makes nine rows from 136.
        const int last
            = std::min(135 + tr.RefineStarts + tr.RefineIterations, FlexibleEngine::FourRowCapacity);
        for (int i = 136; i <= last; ++i) {
            const auto& r = e.FourRows[std::size_t(i)];
            // A count of 0 marks the first row of a start, so every start is set off by a blank
            // line.
            if (Round(r[1]) == 0)
                Add("2 ");
            Add("2 " + Int(3, r[1]) + " " + FourCells(r, 9, 5));
        }
    }

    // The counterpart of FourCells for rows without B3: J is element 4 and Log[LR] element 5. The
    // two parameter columns are wider, with more digits.
    QString AltCells(const double* r, int JWidth, int JDecimals) const
    {
        return Sci(20, 10, 5, r[2], true) + " " + Sci(20, 10, 5, r[3], true) + " "
            + FormatFixedWidth(JWidth, JDecimals, r[4]) + " " + LogLRCell(r[5]);
    }

    // Has the layout of FourDetails with smaller ranges: rows 1 to 22 are the search, 23 to 40 the
    // partial refinements of up to two candidates, and 41 onwards the final refinement. It also
    // records the Log[LR] in VFPara, whether or not the function was adopted.
    void AltDetails()
    {
        vf.VFPara[3][5] = e.AltLogLR;
        const char* columns = "2Iterations       B1                   B2           J      Log[LR]";
        DetailsRule("2Variance function:   V = B1 + B2*(U**J)", columns);
        const auto& tr = e.AltTrace;
        // At most two groups of nine fit before the final rows, as 22 + 9 * 2 = 40.
        const int count = std::clamp(tr.CandidateCount, 0, 2);
        for (int i = 1; i <= 22; ++i) {
            if (i == 1 || i == 12)
                Add("2 ");
            const double* r = e.AltRows[i];
            const long long it = Round(r[1]);
            if (it > 0 && r[5] > -0.5) {
                QString line = "2  " + Int(2, r[1]) + " " + AltCells(r, 8, 4);
                // Candidates are starred only if a final refinement was started; without one the
                // search rows stay unmarked.
                if (tr.RefineStarts > 0)
                    for (int k = 0; k < count; ++k)
                        if (tr.Candidates[k] == i)
                            line += '*';
                Add(line);
            } else if (it == 0) {
                // J stays aligned at 1 + 17 + 18 + 12 = 48 characters, equal to 6 for the count
                // part plus two parameter columns of 20 and their gaps.
                Add("2" + QString(17, ' ') + "Numerical overflow" + QString(12, ' ')
                    + FormatFixedWidth(8, 4, r[4]));
            } else {
                Add("2  " + Int(2, r[1]) + QString(13, ' ') + "Numerical overflow" + QString(12, ' ')
                    + FormatFixedWidth(8, 4, r[4]));
            }
        }
        PartialHeading(columns);
        for (int i = 23; i <= 22 + 9 * count; ++i) {
            if ((i - 23) % 9 == 0)
                Add("2 ");
            const double* r = e.AltRows[i];
            const long long it = Round(r[1]);
            QString line;
            if (it > 0)
                line = "2  " + Int(2, r[1]) + " " + AltCells(r, 8, 4);
            else if (it <= -2)
                line = "2     " + AltCells(r, 8, 4);
            else
                continue;
            for (int k = 0; k < count; ++k)
                if (tr.BestRows[k] == i)
                    line += '*';
            Add(line);
        }
        Add("2  ");
        Add("2Final Parameter Refinement:");
        Add("2 ");
        // No refinement start means that the search pointed to large |J|, and a sentence replaces
        // the table.
        if (tr.RefineStarts > 0) {
            Add("2Iteration");
            Add("2 Number          B1                   B2            J      Log[LR]");
            // One start and six iterations give 47, so rows 41 to 47 are printed unless the
            // table's capacity ends sooner.
            const int last
                = std::min(40 + tr.RefineStarts + tr.RefineIterations, FlexibleEngine::AltRowCapacity);
            for (int i = 41; i <= last; ++i) {
                const double* r = e.AltRows[i];
                if (Round(r[1]) == 0)
                    Add("2 ");
                Add("2  " + Int(2, r[1]) + " " + AltCells(r, 9, 5));
            }
        } else {
            Add("2None required. The preliminary search indicates a solution with");
            Add("2large |J|. No further parameter refinement is warranted.");
        }
    }

    // Null when the engine's own iteration counts and the start and end times in Sets are to be
    // reported.
    const FlexibleSummaryRun* run;
    // References into the engine and the grid, so both must outlive the writer.
    FlexibleEngine& e;
    const TQELDataGrid& g;
    // Not const, because writing the summary stores values in VFPara.
    TVarFunParams& vf;
    const TEstimationSets& sets;
    const TEstimationOptions& opt;
    const double E, V;
    QStringList* L = nullptr;
    // Decimals for Log[LR] values, set in Write and again in StandardResult.
    int dec = 5;
    // Predicted variances at Umin and Umax for the function adopted so far.
    double vMin = 1, vMax = 1;
    QString relative;
    // Set by Result when a fit got far enough for its tables to be worth printing, and read by
    // Details.
    bool fourShown = false, altShown = false;
};

} // namespace
} // namespace qel

// Writes the summary into the grid's own VFEstDetails, with counts and times taken from the
// engine. A null grid gives false, as do the two conversion and arithmetic errors caught here. The
// lines are written directly into the list, so after such an error it may hold the part finished
// before it.
bool MakeFlexibleSummary(qel::FlexibleEngine& Engine, TQELDataGrid* Grid)
{
    if (!Grid)
        return false;
    // Cleared before anything can throw, so an earlier summary does not survive a failed attempt.
    Grid->VFEstDetails.clear();
    try {
        qel::FailurePoint("summary lines");
        qel::FlexibleSummaryWriter writer(Engine, *Grid, nullptr);
        writer.Write(Grid->VFEstDetails);
        return true;
    } catch (const EMathError&) {
        // Numbers of the summary that cannot be worked out; any other failure goes on.
        return false;
    } catch (const qel::EConvertError&) {
        return false;
    }
}

// Writes to a list of the caller and leaves the grid unchanged, taking the iteration count, start
// and computing time from Run. The engine's VFPara is still updated as in MakeFlexibleSummary, and
// false may likewise leave part of the lines behind.
bool MakeFlexibleSummaryInto(qel::FlexibleEngine& Engine, const TQELDataGrid& Grid, QStringList& Lines,
    const qel::FlexibleSummaryRun& Run)
{
    Lines.clear();
    try {
        qel::FailurePoint("summary lines");
        qel::FlexibleSummaryWriter writer(Engine, Grid, &Run);
        writer.Write(Lines);
        return true;
    } catch (const EMathError&) {
        // Numbers of the summary that cannot be worked out; any other failure goes on.
        return false;
    } catch (const qel::EConvertError&) {
        return false;
    }
}
